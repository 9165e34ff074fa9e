// The checker's verdict on every line against the compile's own passes, on
// whole programs and after each of many random edits, and what an editor
// reads from it: changed lines, the next fault, the labels.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "compiler/Labels.h"
#include "compiler/ProgramChecker.h"
#include "compiler/Translate.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using Lines = std::vector<std::string>;

std::string Join(const Lines& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\r\n" : "") + lines[i];
  return text;
}

// What the compile's passes make of every source line: pass 1 and pass 2 over
// the whole program, then CompileLine on each line, cut at the first END.
std::vector<int> ExpectedFaults(const Lines& lines) {
  std::vector<std::string> program;
  for (const std::string& line : lines) {
    if (IsProgramLine(line)) program.push_back(PrepareLine(line));
  }
  SubstituteLabels(program);
  std::vector<int> faults(lines.size(), RESULT_OK);
  CLineCompiler compiler;
  std::size_t next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsProgramLine(lines[i])) continue;
    const int result = compiler.CompileLine(program[next++]);
    if (result == RESULT_END) break;
    faults[i] = result;
  }
  return faults;
}

std::vector<int> FaultsOf(const CProgramChecker& checker) {
  std::vector<int> faults;
  for (int i = 0; i < checker.LineCount(); ++i) faults.push_back(checker.FaultAt(i));
  return faults;
}

CProgramChecker CheckerOf(const Lines& lines) {
  CProgramChecker checker;
  checker.ReplaceLines(0, 0, lines);
  return checker;
}

// The first fault the checker marks is the one the compile reports: same
// program line, same message; no mark when the compile reaches END or misses it.
void ExpectAgreesWithCompile(const CProgramChecker& checker, const Lines& lines, const std::string& target) {
  const CompileOutcome outcome = CompileProgram(Join(lines), target);
  const int first = checker.NextFault(-1);
  const bool faulty = outcome.result != RESULT_END && outcome.result != RESULT_OK;
  if (!faulty) {
    EXPECT_EQ(first, -1) << checker.FaultMessage(first);
    return;
  }
  ASSERT_NE(first, -1) << outcome.message;
  // NextFault wraps; the first fault from the top is the smallest one.
  EXPECT_EQ(checker.ProgramLineOf(first), outcome.line);
  EXPECT_EQ(checker.FaultMessage(first), outcome.message);
}

struct ProgramCase {
  const char* name;
  Lines lines;
  std::vector<int> faults;  // FaultAt of every source line
};

const ProgramCase PROGRAM_CASES[] = {
    {"blank and comment lines are not counted",
     {"; heading", "", "  ' note", "BOGUS 1", "MOV M1,5", "END"},
     {0, 0, 0, RESULT_BAD_COMMAND, 0, 0}},
    {"every faulty line before END is marked, none after it",
     {"MOV X1,5", "MOV M1", "MOV M1,5,6", "END", "BOGUS"},
     {TypeErrorResult(0), RESULT_MISSING_OPERAND, RESULT_EXTRA_OPERAND, 0, 0}},
    {"labels resolve before and after their definition",
     {"JMP LOOP", "LOOP: INC M1", "JB LOOP,I3", "JB NOWHERE,I3", "END"},
     {0, 0, 0, TypeErrorResult(0), 0}},
    {"a line that holds only a label is refused for its own number",
     {"START:", "END"},
     {RESULT_BAD_COMMAND, 0}},
    {"a label that reads like a register breaks the lines that use it",
     {"M1: MOV M2,5", "MOV M1,5", "END"},
     {0, TypeErrorResult(0), 0}},
    {"a label defined twice takes its first line; its second line refers to itself",
     {"X: INC M1", "X: JMP X", "JMP X", "END"},
     {0, 0, 0, 0}},
    {"L1 leaves L10 alone, and the line that defines L10 while L1 is settled",
     {"L1: JMP L10", "L10: JMP L1", "END"},
     {0, TypeErrorResult(0), 0}},
    {"fourth and fifth operand faults", {"CWAD 1,2,3,X,5", "CWAD 1,2,3,4,X", "END"},
     {TypeErrorResult(3), TypeErrorResult(4), 0}},
    {"a label as a jump target beyond 2000 would be a range error; a mnemonic as label",
     {"MOV: INC M1", "MOV M1,5", "END"},
     {0, RESULT_BAD_COMMAND, 0}},
    {"END behind a label ends the program", {"MOV M1", "STOP: END", "MOV M1"}, {RESULT_MISSING_OPERAND, 0, 0}},
    {"a missing END is no line's fault", {"MOV M1,5", "INC M1"}, {0, 0}},
    {"a CR before the LF changes nothing", {"MOV M1,5\r", "BOGUS\r", "END\r"}, {0, RESULT_BAD_COMMAND, 0}},
    {"a label replaced inside another label's definition",
     {"A: INC M1", "A,B: INC M2", "JMP B", "JMP A", "END"},
     {0, 0, TypeErrorResult(0), 0, 0}},
    {"numeric labels chain", {"L: INC M1", "1: INC M2", "JMP L", "END"}, {0, 0, 0, 0}},
};

TEST(CompilerProgramChecker, EveryLineGetsTheCompilesVerdict) {
  test::TempDir dir;
  for (const ProgramCase& c : PROGRAM_CASES) {
    SCOPED_TRACE(c.name);
    const CProgramChecker checker = CheckerOf(c.lines);
    EXPECT_EQ(FaultsOf(checker), c.faults);
    EXPECT_EQ(FaultsOf(checker), ExpectedFaults(c.lines));
    ExpectAgreesWithCompile(checker, c.lines, dir.File("case.qzo"));
  }
}

TEST(CompilerProgramChecker, MessagesNameTheProgramLineAsTheCompileDoes) {
  CProgramChecker checker = CheckerOf({"; setup", "", "MOV M1,5", "MOV S1,5", "JB 2001,B1", "CWAD 1,2,3,4,X", "END"});
  EXPECT_EQ(checker.ProgramLineOf(0), 0);
  EXPECT_EQ(checker.ProgramLineOf(3), 2);
  EXPECT_EQ(checker.FaultMessage(2), "");
  EXPECT_EQ(checker.FaultMessage(3), "第 2 行程序第一参数类型错误！");
  EXPECT_EQ(checker.FaultMessage(4), "第 3 行程序第一参数范围超限！");
  EXPECT_EQ(checker.FaultMessage(5), "未知错误！");
  // Two program lines above move the numbers of every message below.
  checker.ReplaceLines(1, 1, {"INC M1", "INC M2"});
  EXPECT_EQ(checker.FaultMessage(4), "第 4 行程序第一参数类型错误！");
}

TEST(CompilerProgramChecker, ChangedLinesAreThoseWhoseMarkCameOrWent) {
  CProgramChecker checker = CheckerOf({"JMP L1", "MOV M1,5", "L1: INC M1", "BOGUS", "END"});
  EXPECT_EQ(checker.TakeChangedLines(), std::vector<int>({3}));
  EXPECT_EQ(checker.TakeChangedLines(), std::vector<int>());
  // The label is renamed: the reference goes bad.
  checker.ReplaceLines(2, 1, {"L2: INC M1"});
  EXPECT_EQ(checker.TakeChangedLines(), std::vector<int>({0}));
  // A faulty line comes in above; the marks below move with their lines and
  // are not reported again.
  checker.ReplaceLines(1, 0, {"MOV M1"});
  EXPECT_EQ(checker.TakeChangedLines(), std::vector<int>({1}));
  // END moves up: the lines after it are no longer the compile's business.
  checker.ReplaceLines(2, 1, {"END"});
  EXPECT_EQ(checker.TakeChangedLines(), std::vector<int>({4}));
  EXPECT_EQ(FaultsOf(checker), std::vector<int>({TypeErrorResult(0), RESULT_MISSING_OPERAND, 0, 0, 0, 0}));
}

TEST(CompilerProgramChecker, NextFaultWrapsAround) {
  const CProgramChecker checker = CheckerOf({"BOGUS", "MOV M1,5", "MOV M1", "INC M1", "END", "BOGUS"});
  EXPECT_EQ(checker.NextFault(-1), 0);
  EXPECT_EQ(checker.NextFault(0), 2);
  EXPECT_EQ(checker.NextFault(2), 0);
  EXPECT_EQ(checker.NextFault(5), 0);
  EXPECT_EQ(CheckerOf({"MOV M1,5", "END"}).NextFault(0), -1);
  EXPECT_EQ(CProgramChecker().NextFault(0), -1);
}

TEST(CompilerProgramChecker, LabelsAreListedAsWrittenAndRecognisedInAnyCase) {
  const CProgramChecker checker = CheckerOf({"  loop: INC M1", "Done : END", "LOOP: INC M2", ":INC M3", "; x: y"});
  EXPECT_EQ(checker.Labels(), Lines({"loop", "Done"}));
  EXPECT_TRUE(checker.IsDefinedLabel("LOOP"));
  EXPECT_TRUE(checker.IsDefinedLabel("Loop"));
  EXPECT_TRUE(checker.IsDefinedLabel("done"));
  EXPECT_FALSE(checker.IsDefinedLabel("X"));
  EXPECT_FALSE(checker.IsDefinedLabel(""));
}

// Random programs from pieces where the rules are subtle (labels that begin
// others, labels like registers, numbers or mnemonics, delimiters, colons,
// comments, GBK trail bytes that read like letters) and whole lines that
// are common, edited at random: after every edit the checker must agree
// with a fresh one, with the compile's passes and, now and then, with
// CompileProgram itself.
const char* const PIECES[] = {"L1", "L10", "A", "B", "12", "1", "M1", "JMP ", "JB ", "MOV ", "END", " ", ",", ":",
                              "\t", "I3", "\x81" "A", "'", ";", "-", "X"};
const char* const WHOLE_LINES[] = {"L1: JMP L10",  "L10: JB L1,I3", "JMP A",    "A: MOV M1,5", "END",
                                   "12: JMP 12",   "B: JMP L1",     "",         "; note",      "MOV M1,L1",
                                   "A B: JMP A B", "JB B,I3",       "1: JMP 1", "INC M1",      "L1:",
                                   "MOV M1",       "JMP L1 ' back", "X,A: INC M2"};

std::string RandomLine(std::mt19937& random) {
  std::uniform_int_distribution<int> coin(0, 1);
  if (coin(random)) return WHOLE_LINES[std::uniform_int_distribution<std::size_t>(0, std::size(WHOLE_LINES) - 1)(random)];
  std::string line;
  for (int n = std::uniform_int_distribution<int>(0, 6)(random); n > 0; --n) {
    line += PIECES[std::uniform_int_distribution<std::size_t>(0, std::size(PIECES) - 1)(random)];
  }
  return line;
}

Lines RandomLines(std::mt19937& random, int maxCount) {
  Lines lines(std::uniform_int_distribution<std::size_t>(0, maxCount)(random));
  for (std::string& line : lines) line = RandomLine(random);
  return lines;
}

TEST(CompilerProgramChecker, RandomEditsAgreeWithAFreshCheckerAndTheCompile) {
  test::TempDir dir;
  std::mt19937 random(20261217);
  for (int program = 0; program < 150; ++program) {
    Lines lines = RandomLines(random, 16);
    CProgramChecker checker = CheckerOf(lines);
    std::vector<int> marks = FaultsOf(checker);  // as an editor shows them
    checker.TakeChangedLines();
    for (int edit = 0; edit < 40; ++edit) {
      const int first = std::uniform_int_distribution<int>(0, static_cast<int>(lines.size()))(random);
      const int removed = std::uniform_int_distribution<int>(0, std::min<int>(2, static_cast<int>(lines.size()) - first))(random);
      const Lines inserted = RandomLines(random, 2);
      checker.ReplaceLines(first, removed, inserted);
      lines.erase(lines.begin() + first, lines.begin() + first + removed);
      lines.insert(lines.begin() + first, inserted.begin(), inserted.end());
      marks.erase(marks.begin() + first, marks.begin() + first + removed);
      marks.insert(marks.begin() + first, inserted.size(), RESULT_OK);
      SCOPED_TRACE(testing::PrintToString(lines));

      const std::vector<int> faults = FaultsOf(checker);
      ASSERT_EQ(faults, ExpectedFaults(lines));
      const CProgramChecker fresh = CheckerOf(lines);
      ASSERT_EQ(faults, FaultsOf(fresh));
      const std::vector<int> numbers = ProgramLineNumbers(Join(lines));
      for (int i = 0; i < checker.LineCount(); ++i) {
        ASSERT_EQ(checker.ProgramLineOf(i), numbers[i]) << i;
        ASSERT_EQ(checker.FaultMessage(i), fresh.FaultMessage(i)) << i;
      }
      ASSERT_EQ(checker.Labels(), fresh.Labels());

      std::vector<int> changed;
      for (int i = 0; i < checker.LineCount(); ++i) {
        if (marks[i] != faults[i]) changed.push_back(i);
      }
      ASSERT_EQ(checker.TakeChangedLines(), changed);
      marks = faults;
      if (edit % 8 == 0) ExpectAgreesWithCompile(checker, lines, dir.File("random.qzo"));
    }
  }
}

}  // namespace
}  // namespace velkor
