// The fast text passes against the reference ones on random programs built
// from the pieces where the rules are subtle: labels that begin other labels,
// delimiters, colons, GBK characters whose trail byte reads like a letter,
// a mark or a delimiter, comment marks of every kind.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ReferencePasses.h"
#include "compiler/Labels.h"
#include "compiler/LineScanner.h"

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

std::string RandomLine(std::mt19937& random, int maxPieces) {
  std::uniform_int_distribution<int> pieceCount(0, maxPieces);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(PIECES) - 1);
  std::string line;
  for (int n = pieceCount(random); n > 0; --n) line += PIECES[piece(random)];
  return line;
}

TEST(CompilerDifferential, LinePreparationMatchesTheReference) {
  std::mt19937 random(20240613);
  for (int round = 0; round < 20000; ++round) {
    const std::string source = RandomLine(random, 24);
    ASSERT_EQ(PrepareLine(source), reference::PrepareLine(source)) << testing::PrintToString(source);
  }
}

// Lines as the scanner hands them over: prepared, so in upper case and
// without white space at either end.
std::vector<std::string> RandomProgram(std::mt19937& random) {
  std::uniform_int_distribution<int> lineCount(1, 30);
  std::vector<std::string> lines;
  for (int n = lineCount(random); n > 0; --n) {
    std::string line = reference::PrepareLine(RandomLine(random, 10));
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

TEST(CompilerDifferential, LabelSubstitutionMatchesTheReference) {
  std::mt19937 random(19700101);
  for (int round = 0; round < 20000; ++round) {
    const std::vector<std::string> program = RandomProgram(random);
    std::vector<std::string> fast = program;
    std::vector<std::string> slow = program;
    SubstituteLabels(fast);
    reference::SubstituteLabels(slow);
    ASSERT_EQ(fast, slow) << testing::PrintToString(program);
  }
}

}  // namespace
}  // namespace velkor
