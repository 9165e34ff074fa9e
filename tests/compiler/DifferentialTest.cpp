// The fast text passes against the reference ones on random programs built
// from the pieces where the rules are subtle: labels that begin other labels,
// delimiters, colons, GBK characters whose trail byte reads like a letter,
// a mark or a delimiter, comment marks of every kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ReferencePasses.h"
#include "compiler/Labels.h"
#include "compiler/LineScanner.h"
#include "compiler/Translate.h"

namespace velkor {
namespace {

// The pieces random lines are made of.
const char* const PIECES[] = {
    "L1", "L10", "A", "B", "12", "M1", "JMP", "x", "a", " ", "  ", ",", ":", "\t",
    "\x81" "A",   // a trail byte that reads like a label
    "\x81" ",",   // ... like a delimiter
    "\x81" ":",   // ... like a colon
    "\x81" "'",   // ... like a comment mark
    "\x81\x81",   // a trail byte that is a lead byte's value too
    "\x81",       // a lone lead byte, pairing with whatever follows
    "'", ";", "\xA3\xBB", "\xA1\xAE", "\xA1\xAF", "\xB0\xA3", "\xBB\xA1",
};

// Labels as long as a line number's text, which are replaced in place, and
// one that ends in a lead byte, pairing with whatever follows it.
const char* const FIVE_BYTE_PIECES[] = {
    "LAB01", "LAB01", "LAB012", "XLAB01", "ABCD\x81", "ABCD\x81", "\x81" "LAB01", "A", ",", " ", ":", "'",
};

std::string RandomLine(std::mt19937& random, int maxPieces, std::span<const char* const> pieces = PIECES) {
  std::uniform_int_distribution<int> pieceCount(0, maxPieces);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::string line;
  for (int n = pieceCount(random); n > 0; --n) line += pieces[piece(random)];
  return line;
}

TEST(CompilerDifferential, LinePreparationMatchesTheReference) {
  std::mt19937 random(20240613);
  for (int round = 0; round < 20000; ++round) {
    const std::string source = RandomLine(random, 24);
    ASSERT_EQ(PrepareLine(source), reference::PrepareLine(source)) << testing::PrintToString(source);
  }
}

// The program lines of a whole source as the reference finds them: split at
// each LF, the CR before it dropped, each line prepared on its own.
std::vector<std::string> ReferenceProgramLines(std::string_view source) {
  std::vector<std::string> lines;
  while (!source.empty()) {
    const std::size_t lf = source.find('\n');
    std::string_view line = source.substr(0, lf);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    std::string prepared = reference::PrepareLine(line);
    if (!prepared.empty()) lines.push_back(std::move(prepared));
    source = lf == std::string_view::npos ? std::string_view() : source.substr(lf + 1);
  }
  return lines;
}

// The margin's numbers, the line rule for one line and the compile's count
// are one count: line by line over the editor's lines (split at every LF).
void ExpectOneProgramLineCount(const std::string& source) {
  const std::vector<int> numbers = ProgramLineNumbers(source);
  std::size_t lineStart = 0;
  int counted = 0;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::size_t lf = std::min(source.find('\n', lineStart), source.size());
    const std::string_view line = std::string_view(source).substr(lineStart, lf - lineStart);
    ASSERT_EQ(numbers[i], IsProgramLine(line) ? ++counted : 0) << testing::PrintToString(source) << " line " << i;
    if (numbers[i] > 0) {
      ASSERT_EQ(SourceLineOfProgramLine(source, numbers[i]), static_cast<int>(i + 1));
    }
    lineStart = lf + 1;
  }
  ASSERT_EQ(counted, static_cast<int>(SplitProgramLines(source).size()));
}

// Whole sources: the comment marks are looked up across line ends, so a mark
// of one line must never be taken for another's, nor a trail byte for a mark.
TEST(CompilerDifferential, SourceSplittingMatchesTheReference) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> lineCount(1, 12);
  std::uniform_int_distribution<int> ending(0, 3);
  const char* const ENDINGS[] = {"\n", "\r\n", "\r\n", "\x81\r\n"};
  for (int round = 0; round < 5000; ++round) {
    std::string source;
    for (int n = lineCount(random); n > 0; --n) {
      source += RandomLine(random, 12);
      source += ENDINGS[ending(random)];
    }
    if (ending(random) == 0) source += RandomLine(random, 12);
    ASSERT_EQ(SplitProgramLines(source), ReferenceProgramLines(source)) << testing::PrintToString(source);
    ExpectOneProgramLineCount(source);
  }
}

// Lines as the scanner hands them over: prepared, so in upper case and
// without white space at either end.
std::vector<std::string> RandomProgram(std::mt19937& random, std::span<const char* const> pieces) {
  std::uniform_int_distribution<int> lineCount(1, 30);
  std::vector<std::string> lines;
  for (int n = lineCount(random); n > 0; --n) {
    std::string line = reference::PrepareLine(RandomLine(random, 10, pieces));
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

TEST(CompilerDifferential, LabelSubstitutionMatchesTheReference) {
  std::mt19937 random(19700101);
  for (std::span<const char* const> pieces : {std::span<const char* const>(PIECES), std::span<const char* const>(FIVE_BYTE_PIECES)}) {
    for (int round = 0; round < 20000; ++round) {
      const std::vector<std::string> program = RandomProgram(random, pieces);
      std::vector<std::string> fast = program;
      std::vector<std::string> slow = program;
      SubstituteLabels(fast);
      reference::SubstituteLabels(slow);
      ASSERT_EQ(fast, slow) << testing::PrintToString(program);
    }
  }
}

// Words are measured eight bytes at a time and blanks skipped thirty-two at
// a time: a label's word, its delimiters and the bytes beside them at every
// offset of those blocks and across their ends, with delimiters, lead bytes
// and colons as neighbours.
TEST(CompilerDifferential, LabelWordsAtEveryOffsetMatchTheReference) {
  const char* const NEIGHBOURS[] = {" ", ",", "\x81", ":", "Q"};
  for (std::size_t offset = 0; offset < 72; ++offset) {
    for (const char* before : NEIGHBOURS) {
      for (const char* after : NEIGHBOURS) {
        const std::vector<std::string> program = {
            "LBL: END",
            "JMP" + std::string(offset, 'Q') + before + "LBL" + after + "LBLQ",
            std::string(offset, ' ') + "LBL" + after + std::string(offset, ','),
        };
        std::vector<std::string> fast = program;
        std::vector<std::string> slow = program;
        SubstituteLabels(fast);
        reference::SubstituteLabels(slow);
        ASSERT_EQ(fast, slow) << testing::PrintToString(program);
      }
    }
  }
}

}  // namespace
}  // namespace velkor
