// The colours of source lines: each piece as the compiler reads it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/LineStyles.h"
#include "compiler/ProgramChecker.h"

namespace velkor {
namespace {

// A span as the reader sees it: the bytes it covers and their style.
struct Piece {
  std::string text;
  TokenStyle style;
  bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& piece, std::ostream* out) { *out << testing::PrintToString(piece.text) << ":" << piece.style; }

std::vector<Piece> PiecesOf(const std::string& line, const std::vector<StyledSpan>& spans) {
  std::vector<Piece> pieces;
  std::size_t done = 0;
  for (const StyledSpan& span : spans) {
    EXPECT_LE(done, span.begin) << "spans ascend and do not overlap";
    EXPECT_LT(span.begin, span.end);
    EXPECT_LE(span.end, line.size());
    EXPECT_NE(span.style, STYLE_DEFAULT) << "gaps carry the default";
    pieces.push_back({line.substr(span.begin, span.end - span.begin), span.style});
    done = span.end;
  }
  return pieces;
}

struct StyleCase {
  std::string line;
  std::vector<Piece> pieces;
};

TEST(CompilerLineStyles, EachPieceHasTheStyleTheCompilerReadsItAs) {
  CProgramChecker labels;
  labels.ReplaceLines(0, 0, {"loop: INC M1", "END"});
  const StyleCase cases[] = {
      {"mov m1,5", {{"mov", STYLE_MNEMONIC}, {"m1", STYLE_REGISTER}, {"5", STYLE_NUMBER}}},
      {"  Loop: JB loop , I3 ; back",
       {{"Loop", STYLE_LABEL_DEFINITION}, {"JB", STYLE_MNEMONIC}, {"loop", STYLE_LABEL_USE}, {"I3", STYLE_BIT},
        {"; back", STYLE_COMMENT}}},
      {"FMOV F3,1.25", {{"FMOV", STYLE_MNEMONIC}, {"F3", STYLE_REGISTER}, {"1.25", STYLE_NUMBER}}},
      {"DRVID 2,-5000", {{"DRVID", STYLE_MNEMONIC}, {"2", STYLE_NUMBER}, {"-5000", STYLE_NUMBER}}},
      {"DISPLAY 1,S5,2", {{"DISPLAY", STYLE_MNEMONIC}, {"1", STYLE_NUMBER}, {"S5", STYLE_REGISTER}, {"2", STYLE_NUMBER}}},
      // Refused: an unknown mnemonic, a register of the wrong letter, a
      // number out of range, an undefined label, text after the last operand.
      {"BOGUS M1,5", {{"BOGUS", STYLE_REFUSED}}},
      {"MOV S1,5", {{"MOV", STYLE_MNEMONIC}, {"S1", STYLE_REFUSED}, {"5", STYLE_NUMBER}}},
      {"DRVID 6,1", {{"DRVID", STYLE_MNEMONIC}, {"6", STYLE_REFUSED}, {"1", STYLE_NUMBER}}},
      {"JB NOWHERE,I3", {{"JB", STYLE_MNEMONIC}, {"NOWHERE", STYLE_REFUSED}, {"I3", STYLE_BIT}}},
      {"MOV M1,5,6", {{"MOV", STYLE_MNEMONIC}, {"M1", STYLE_REGISTER}, {"5", STYLE_NUMBER}, {"6", STYLE_REFUSED}}},
      // A label becomes a number, which an M/F register operand refuses.
      {"MOV LOOP,5", {{"MOV", STYLE_MNEMONIC}, {"LOOP", STYLE_REFUSED}, {"5", STYLE_NUMBER}}},
      // The tab is no separator: the whole word is the mnemonic.
      {"MOV\tM1,5", {{"MOV\tM1,5", STYLE_REFUSED}}},
      // Text after an instruction without operands is ignored, not refused;
      // so is text after an empty field past the last operand.
      {"END 5", {{"END", STYLE_MNEMONIC}}},
      {"MOV M1,5,,6", {{"MOV", STYLE_MNEMONIC}, {"M1", STYLE_REGISTER}, {"5", STYLE_NUMBER}}},
      {":INC M1", {{"INC", STYLE_MNEMONIC}, {"M1", STYLE_REGISTER}}},
      // Comments: the first kind of mark that occurs decides (so the ";" is
      // text, and the register reads as M1 whatever follows its number),
      // Chinese text ("电机") is comment like any other, a trail byte is no mark.
      {"INC M1 ; a 'quoted' word",
       {{"INC", STYLE_MNEMONIC}, {"M1 ; a", STYLE_REGISTER}, {"'quoted' word", STYLE_COMMENT}}},
      {"INC M1\xA3\xBB\xB5\xE7\xBB\xFA", {{"INC", STYLE_MNEMONIC}, {"M1", STYLE_REGISTER}, {"\xA3\xBB\xB5\xE7\xBB\xFA", STYLE_COMMENT}}},
      {"; \xB5\xE7\xBB\xFA", {{"; \xB5\xE7\xBB\xFA", STYLE_COMMENT}}},
      {"\x81" "a: INC M1", {{"\x81" "a", STYLE_LABEL_DEFINITION}, {"INC", STYLE_MNEMONIC}, {"M1", STYLE_REGISTER}}},
      {"INC M1 \x81;", {{"INC", STYLE_MNEMONIC}, {"M1 \x81;", STYLE_REGISTER}}},
      {"INC M1\r", {{"INC", STYLE_MNEMONIC}, {"M1", STYLE_REGISTER}}},
      {"", {}},
      {"   ", {}},
  };
  for (const StyleCase& c : cases) {
    EXPECT_EQ(PiecesOf(c.line, StyleLine(c.line, labels)), c.pieces) << testing::PrintToString(c.line);
  }
}

}  // namespace
}  // namespace velkor
