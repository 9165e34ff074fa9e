/*
 * Compiles short programs into a temporary folder and compares the reported outcome and the bytes
 * of the object file with fixed expectations. Most tests go through the fixture, whose Compile and
 * Written share one target path; a table covers the messages and result codes, and separate tests
 * cover length limits, targets that cannot be written and odd input bytes. The last test needs no
 * file: it checks how program lines, which skip blank and comment lines, map back to lines of the
 * source.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/Translate.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::FileExists;
using test::Hex;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

const std::string HEADER = "This is VKR200S.qzo!";
// The length 2 is explicit and the 22 zero bytes are added as a count, giving a record of 24 bytes
// where the MOV records have 16.
const std::string END_RECORD = std::string("\x02\x08", 2) + std::string(22, '\0');

// Goes through a byte range rather than a C string, because records are full of zero bytes that
// would end one.
std::string Record(const char* hex) {
  const std::vector<std::uint8_t> bytes = Hex(hex);
  return std::string(bytes.begin(), bytes.end());
}

const std::string MOV_M1_1 = Record("06 00 00 00 00 00 00 01 00 00 00 01 00 00 00 00");
const std::string MOV_M2_2 = Record("06 00 00 00 00 00 00 02 00 00 00 02 00 00 00 00");

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and no
// target file in it. Within one test the file stays from one Compile to the next.
class CompilerTranslate : public ::testing::Test {
 protected:
  CompileOutcome Compile(const std::string& source) { return CompileProgram(source, Target()); }
  std::string Target() const { return m_dir.File("out.qzo"); }
  std::string Written() const { return ReadFileBytes(Target()); }

  TempDir m_dir;
};

TEST_F(CompilerTranslate, ObjectHeaderHoldsItsStartValue) {
  EXPECT_EQ(g_strObjHeader, HEADER);
}

// One program and all that its compile must report. The line is a program line, counted without
// blank and comment lines, and is 0 where no line decided the outcome.
struct OutcomeCase {
  const char* name;
  std::string source;
  std::string message;  // "%s" stands for the target path
  int result;
  int line;
  std::string records;  // what follows the header in the file; a refused program leaves none
};

const OutcomeCase OUTCOME_CASES[] = {
    {"empty text", "", "警告：程序缺少“End”！", RESULT_OK, 0, ""},
    {"blank and comment lines only", "; a\r\n\r\n  ' b\r\n\t\r\n", "警告：程序缺少“End”！", RESULT_OK, 0, ""},
    {"END alone", "END", "编译成功！目标文件：%s !", RESULT_END, 1, END_RECORD},
    {"END with a final line break", "END\r\n", "编译成功！目标文件：%s !", RESULT_END, 1, END_RECORD},
    {"lower case END and a comment", "  end ; done\r\n", "编译成功！目标文件：%s !", RESULT_END, 1, END_RECORD},
    {"records then END", "MOV M1,1\r\nmov m2,2\r\nEND", "编译成功！目标文件：%s !", RESULT_END, 3,
     MOV_M1_1 + MOV_M2_2 + END_RECORD},
    {"lines after END are never compiled", "MOV M1,1\r\nEND\r\nNONSENSE\r\nMOV M1,1", "编译成功！目标文件：%s !",
     RESULT_END, 2, MOV_M1_1 + END_RECORD},
    {"no END", "MOV M1,1\r\nMOV M2,2\r\n", "警告：程序缺少“End”！", RESULT_OK, 0, MOV_M1_1 + MOV_M2_2},
    {"comment and blank lines are not counted", "; one\r\n' two\r\n\r\nFOO M1\r\nEND", "第 1 行程序命令错误！",
     RESULT_BAD_COMMAND, 1, ""},
    {"fault at line 3", "MOV M1,1\r\n\r\nMOV M2,2\r\nMOV\r\nEND", "第 3 行程序缺少参数！",
     RESULT_MISSING_OPERAND, 3, ""},
    {"a label-only line", "MOV M1,1\r\nL1:\r\nEND", "第 2 行程序命令错误！", RESULT_BAD_COMMAND, 2, ""},
    {"operand 1 type", "MOV X1,5", "第 1 行程序第一参数类型错误！", TypeErrorResult(0), 1, ""},
    {"operand 2 type", "MOV M1,X", "第 1 行程序第二参数类型错误！", TypeErrorResult(1), 1, ""},
    {"operand 3 type", "LINAD 1,2,X", "第 1 行程序第三参数类型错误！", TypeErrorResult(2), 1, ""},
    {"operand 1 range", "MOV M3025,1", "第 1 行程序第一参数范围超限！", RangeErrorResult(0), 1, ""},
    {"operand 2 range", "MOV M1,2147483641", "第 1 行程序第二参数范围超限！", RangeErrorResult(1), 1, ""},
    {"operand 3 range", "LINAD 1,2,-2147483641", "第 1 行程序第三参数范围超限！", RangeErrorResult(2), 1, ""},
    {"extra operand", "MOV M1,1,1", "第 1 行程序多参数！", RESULT_EXTRA_OPERAND, 1, ""},
    {"operand 4 type", "CWAD 1,2,3,X,5", "未知错误！", TypeErrorResult(3), 1, ""},
    {"operand 4 range", "CWAM 1,M2,M3,M3025,M5", "未知错误！", RangeErrorResult(3), 1, ""},
    {"operand 5 type", "MOV M1,1\r\nCWAD 1,2,3,4,X", "未知错误！", TypeErrorResult(4), 2, ""},
    {"operand 5 range", "CWAD 1,2,3,4,2147483641", "未知错误！", RangeErrorResult(4), 1, ""},
    {"a label that reads like a register is replaced and then rejected", "M1: INC M2\r\nMOV M1,5\r\nEND",
     "第 2 行程序第一参数类型错误！", TypeErrorResult(0), 2, ""},
    {"labels resolve to line numbers", "START: JMP LOOP1\r\n; note\r\nLOOP1: JB START,I3\r\nEND",
     "编译成功！目标文件：%s !", RESULT_END, 3,
     Record("03 00 00 00 00 00 00 02 00 00 00 00 00 00 00 00") +
         Record("03 02 00 00 00 00 00 01 00 00 00 13 00 00 00 00") + END_RECORD},
};

// Messages without "%s" come back unchanged, so the same comparison serves every row.
std::string WithTarget(const std::string& message, const std::string& target) {
  std::string text = message;
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, target);
  return text;
}

// A program without END is not refused: it gives RESULT_OK with a warning, and its records are
// still written.
bool IsRefused(int result) { return result != RESULT_OK && result != RESULT_END; }

TEST_F(CompilerTranslate, EveryOutcomeHasItsMessageAndLeavesItsFile) {
  for (const OutcomeCase& c : OUTCOME_CASES) {
    SCOPED_TRACE(c.name);
    // All rows share one target, so a file left by the row before would make a refused program
    // look as if it had written one.
    std::remove(Target().c_str());
    const CompileOutcome outcome = Compile(c.source);
    EXPECT_EQ(outcome.message, WithTarget(c.message, Target()));
    // This holds for refused programs too; the flag is false in the tests below where the target
    // cannot be written.
    EXPECT_TRUE(outcome.endsDialog);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.line, c.line);
    EXPECT_EQ(outcome.detail, "");
    if (IsRefused(c.result)) {
      EXPECT_FALSE(FileExists(Target()));
    } else {
      EXPECT_EQ(Written(), HEADER + c.records);
    }
  }
}

TEST_F(CompilerTranslate, OverwritesAnEarlierFileCompletely) {
  // The old file is longer than the 44 bytes of the new one, so a write without truncation would
  // leave a visible tail of x.
  WriteFileBytes(Target(), std::string(500, 'x'));
  Compile("END");
  EXPECT_EQ(Written(), HEADER + END_RECORD);
}

// Cutting two characters per line, as CR LF would need, would turn "MOV M1,1" into "MOV M1," here
// and lose the operand.
TEST_F(CompilerTranslate, BareLineFeedsKeepTheLastCharacterOfEachLine) {
  const CompileOutcome outcome = Compile("MOV M1,1\nMOV M2,2\nEND\n");
  EXPECT_EQ(outcome.result, RESULT_END);
  EXPECT_EQ(Written(), HEADER + MOV_M1_1 + MOV_M2_2 + END_RECORD);
}

TEST_F(CompilerTranslate, ListingShowsEachLineUpToTheDecidingOne) {
  std::vector<CompiledLine> listing;
  CompileProgram("L1: MOV M1,1\r\n; skip\r\nJMP L1\r\nBAD\r\nEND", Target(), &listing);
  // Three entries, not five: the comment is not counted, BAD decides the outcome and is listed
  // with an empty record, and END behind it is not reached.
  ASSERT_EQ(listing.size(), 3u);
  EXPECT_EQ(listing[0].line, 1);
  EXPECT_EQ(listing[0].text, "MOV M1,1");
  EXPECT_EQ(listing[0].record, MOV_M1_1);
  EXPECT_EQ(listing[1].line, 2);
  // The label becomes a number padded to five columns, so four blanks follow the one already
  // behind JMP.
  EXPECT_EQ(listing[1].text, "JMP     1");
  EXPECT_EQ(listing[1].record, Record("03 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00"));
  EXPECT_EQ(listing[2].line, 3);
  EXPECT_EQ(listing[2].text, "BAD");
  EXPECT_EQ(listing[2].record, "");

  // Emptied here so that the count below does not depend on whether a compile clears the list it
  // is given.
  listing.clear();
  CompileProgram("END", Target(), &listing);
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing[0].record, END_RECORD);
}

// Makes a source of exactly programLines counted lines. After every hundredth it adds a comment
// and a blank line, which must not count: 250 program lines give 254 lines of text, so a limit
// applied to raw lines would show up.
std::string Program(int programLines, bool endLast) {
  std::string source;
  for (int i = 1; i <= programLines; ++i) {
    source += (endLast && i == programLines) ? "END\r\n" : "MOV M1,1 ; step\r\n";
    if (i % 100 == 0) source += "; a comment line\r\n\r\n";
  }
  return source;
}

TEST_F(CompilerTranslate, ProgramOfTheFullLengthCompiles) {
  const CompileOutcome outcome = Compile(Program(MAX_PROGRAM_LINES, true));
  EXPECT_EQ(outcome.result, RESULT_END);
  EXPECT_EQ(outcome.line, MAX_PROGRAM_LINES);
  // The 44 bytes are the header of 20 and the END record of 24; each line before END adds a record
  // of 16.
  EXPECT_EQ(Written().size(), 44u + 16u * (MAX_PROGRAM_LINES - 1));
}

TEST_F(CompilerTranslate, LongerProgramIsRefusedAsAWhole) {
  WriteFileBytes(Target(), "old contents");
  std::vector<CompiledLine> listing;
  const CompileOutcome outcome = CompileProgram(Program(MAX_PROGRAM_LINES + 1, true), Target(), &listing);
  EXPECT_EQ(outcome.message, "程序超过 2048 行！");
  EXPECT_TRUE(outcome.endsDialog);
  EXPECT_EQ(outcome.result, RESULT_TOO_LONG);
  // The length belongs to no single line, so the line is 0 and the listing stays empty even though
  // the early lines are valid.
  EXPECT_EQ(outcome.line, 0);
  EXPECT_TRUE(listing.empty());
  EXPECT_EQ(Written(), "old contents");
}

// A faulty line or a program too long never replaces the object of the last
// good compile, byte for byte, nor leaves a file or a temporary behind.
TEST_F(CompilerTranslate, ARefusedProgramLeavesTheTargetAsItWas) {
  // An unknown command, a missing operand and too many lines. The first two fail only after a
  // valid line, when a record for the output already exists.
  const std::string refused[] = {"MOV M1,1\r\nBAD\r\nEND", "MOV M1,1\r\nMOV M1", Program(MAX_PROGRAM_LINES + 1, true)};
  for (const std::string& source : refused) {
    // First round without an earlier object, second round below with one: a refusal must neither
    // create a file nor touch the one that is there.
    std::remove(Target().c_str());
    EXPECT_TRUE(IsRefused(Compile(source).result));
    EXPECT_FALSE(FileExists(Target()));
    EXPECT_EQ(test::FolderNames(m_dir.path()), std::vector<std::string>());

    // An assertion that stops the test, since comparing against a failed compile would prove
    // nothing.
    ASSERT_EQ(Compile("MOV M1,1\r\nEND").result, RESULT_END);
    const std::string good = Written();
    EXPECT_TRUE(IsRefused(Compile(source).result));
    EXPECT_EQ(Written(), good);
    EXPECT_EQ(test::FolderNames(m_dir.path()), std::vector<std::string>({"out.qzo"}));
  }
}

TEST_F(CompilerTranslate, TargetThatCannotBeOpenedChangesNothing) {
  WriteFileBytes(m_dir.File("plain"), "a file, not a folder");
  // A folder that does not exist, a path below a plain file, a folder itself and an empty path:
  // four ways for the target to fail, which must all give the same message and result.
  std::vector<std::string> targets = {m_dir.File("missing/out.qzo"), m_dir.File("plain/out.qzo"), m_dir.path(), ""};
  // A refused program meets the target first, as a good one does.
  for (const std::string& target : targets) {
    for (const char* source : {"END", "BAD\r\nEND"}) {
      SCOPED_TRACE(target + " " + source);
      const CompileOutcome outcome = CompileProgram(source, target);
      EXPECT_EQ(outcome.message, "不能生成文件： " + target + " ！");
      EXPECT_FALSE(outcome.endsDialog);
      EXPECT_EQ(outcome.result, RESULT_CANNOT_WRITE);
      EXPECT_EQ(outcome.line, 0);
      EXPECT_NE(outcome.detail, "");
    }
  }
  EXPECT_FALSE(FileExists(m_dir.File("missing")));
  EXPECT_EQ(ReadFileBytes(m_dir.File("plain")), "a file, not a folder");
}

TEST_F(CompilerTranslate, ReadOnlyFolderKeepsItsFile) {
  // Permission bits do not stop root, so the test could not fail the write in that case.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; the path under a file covers this";
  const std::string folder = m_dir.File("locked");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  WriteFileBytes(folder + "/out.qzo", "kept");
  // Both are locked because there are two ways to replace a file: writing into it needs write
  // permission on the file, renaming over it needs write permission on the folder.
  ASSERT_EQ(chmod((folder + "/out.qzo").c_str(), 0444), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const CompileOutcome outcome = CompileProgram("END", folder + "/out.qzo");
  const CompileOutcome fresh = CompileProgram("END", folder + "/new.qzo");
  // Unlocked before the checks, because entries cannot be deleted from a folder without write
  // permission and the temporary folder has to be removable again.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(outcome.message, "不能生成文件： " + folder + "/out.qzo ！");
  EXPECT_EQ(fresh.result, RESULT_CANNOT_WRITE);
  EXPECT_EQ(ReadFileBytes(folder + "/out.qzo"), "kept");
  EXPECT_FALSE(FileExists(folder + "/new.qzo"));
}

// A device is never written or renamed over, root or not; the full disk
// itself is injected through the file-system seam (WritersTest).
TEST_F(CompilerTranslate, ADeviceAsTargetIsRefusedAndStaysADevice) {
  struct stat before {};
  if (stat("/dev/full", &before) != 0) GTEST_SKIP() << "no /dev/full here";
  const CompileOutcome outcome = CompileProgram("END", "/dev/full");
  EXPECT_EQ(outcome.message, "不能生成文件： /dev/full ！");
  EXPECT_FALSE(outcome.endsDialog);
  EXPECT_EQ(outcome.result, RESULT_CANNOT_WRITE);
  EXPECT_EQ(outcome.detail, "not a regular file");
  struct stat after {};
  ASSERT_EQ(stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  // The same inode shows that the node itself is still there, not another device put in its place
  // under the same name.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(CompilerTranslate, OddBytesCompileWithoutCrashOrOverread) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string source;
    int result;
    int line;
  };
  const std::string longDigits = "MOV M1," + std::string(1 << 20, '9');
  const std::string longLabel = std::string(100000, 'Q');
  // Rows with a zero byte use the s suffix, which keeps the full length; a plain literal would end
  // at the zero and test a shorter program. The huge number must end as a range error, not wrap
  // round to a small value that passes.
  const Case cases[] = {
      {"bytes that are not GBK", "\xFF\xFF\x80\x7F\r\nEND", RESULT_BAD_COMMAND, 1},
      {"a lead byte at the very end", "MOV M1,1\r\nEND\x81", RESULT_BAD_COMMAND, 2},
      {"a lead byte before the line break", "MOV M1,5\x81\r\nEND", RESULT_END, 2},
      {"a NUL after a number", "MOV M1,5\0\r\nEND"s, RESULT_END, 2},
      {"a NUL as an operand", "MOV M1,\0"s, TypeErrorResult(1), 1},
      {"a NUL inside the mnemonic", "EN\0D"s, RESULT_BAD_COMMAND, 1},
      {"a megabyte of digits", longDigits + "\r\nEND", RangeErrorResult(1), 1},
      {"a megabyte of letters", std::string(1 << 20, 'a'), RESULT_BAD_COMMAND, 1},
      {"a long label", longLabel + ": JMP " + longLabel + "\r\nEND", RESULT_END, 2},
      {"only line breaks", std::string(5000, '\n'), RESULT_OK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CompileOutcome outcome = Compile(c.source);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.line, c.line);
  }
}

// The source line of each program line is where an editor finds the text
// the compile saw: blank and comment lines count, CR LF and bare LF alike.
TEST(CompilerSourceLines, ProgramLinesMapToTheLinesOfTheFile) {
  const struct {
    std::string source;
    std::vector<int> sourceLines;  // of program lines 1, 2, ... and then one past the last
  } cases[] = {
      {"", {1}},
      {"; only a comment\r\n\r\n", {1}},
      {"MOV M1,1\r\nEND", {1, 2, 3}},
      {"; head\r\n\r\n  ' note\r\nMOV M1,1\r\n \t\r\nL1: INC M1\r\nEND\r\n; tail\r\n", {4, 6, 7, 8}},
      {"\nA\n\nB\r\n\r\nC", {2, 4, 6, 7}},
      // A lone CR is no line break, as in pass 1.
      {"A\rB\nC", {1, 2, 3}},
      {"' blink\r\n\r\nSTART:  SETB O2\r\n   ; waits\r\n        DELAY 5\n\n        END", {3, 5, 7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const std::vector<std::string> lines = SplitProgramLines(c.source);
    // Stops at a wrong count, since the loop below takes the last entry to be one past the last
    // program line.
    ASSERT_EQ(lines.size() + 1, c.sourceLines.size());
    for (std::size_t n = 1; n <= c.sourceLines.size(); ++n) {
      EXPECT_EQ(SourceLineOfProgramLine(c.source, static_cast<int>(n)), c.sourceLines[n - 1]) << n;
    }
    EXPECT_EQ(SourceLineOfProgramLine(c.source, 0), 0) << "no program line 0";
  }
}

}  // namespace
}  // namespace velkor
