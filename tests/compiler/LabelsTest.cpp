/*
 * Checks how label names turn into line numbers before the lines of a program are encoded.
 * SubstituteLabels rewrites a vector of lines in place: it drops the "NAME:" in front of an
 * instruction and puts the one-based number of the defining line, padded to five characters, where
 * the name is used. Small before-and-after programs pin the rule for what counts as a use, and one
 * very long generated line does the same for names hidden in two-byte characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/Labels.h"

namespace velkor {
namespace {

using Lines = std::vector<std::string>;

TEST(CompilerLabels, LineNumbersAreFiveCharactersRightAligned) {
  struct Case {
    int number;
    const char* text;
  };
  const Case cases[] = {{0, "    0"}, {7, "    7"}, {12, "   12"}, {2048, " 2048"}, {99999, "99999"}};
  for (const Case& c : cases) EXPECT_EQ(FormatLineNumber(c.number), c.text) << c.number;
}

struct LabelCase {
  const char* name;
  Lines before;
  Lines after;
};

const LabelCase LABEL_CASES[] = {
    {"references before and after the definition",
     {"MOV M1,1", "MOV M2,2", "JMP L1", "INC M1", "DEC M2", "CLR M3", "L1: MOV M1,1", "JMP L1"},
     {"MOV M1,1", "MOV M2,2", "JMP     7", "INC M1", "DEC M2", "CLR M3", "MOV M1,1", "JMP     7"}},
    {"a line refers to its own label",
     {"INC M1", "INC M2", "INC M3", "INC M4", "L1: JMP L1"},
     {"INC M1", "INC M2", "INC M3", "INC M4", "JMP     5"}},
    {"L1 leaves L10 alone", {"L1: END", "L10: END", "JMP L10", "JMP L1"}, {"END", "END", "JMP     2", "JMP     1"}},
    {"a label defined twice takes the first line", {"X: INC M1", "X: INC M2", "JMP X"}, {"INC M1", "INC M2", "JMP     1"}},
    {"every occurrence goes once the first one stands as a word",
     {"LP: END", "JMP LP,FLP"},
     {"END", "JMP     1,F    1"}},
    {"a label that reads like a register", {"M1: END", "MOV M1,5"}, {"END", "MOV     1,5"}},
    {"a leading colon defines nothing", {":MOV M1,5", ":  END"}, {"MOV M1,5", "END"}},
    {"a label alone leaves an empty line", {"L1:", "JMP L1"}, {"", "JMP     1"}},
    {"white space around the colon", {"L1  :  END", "JB L1 ,I3"}, {"END", "JB     1 ,I3"}},
    {"the whole line is the label", {"L1: END", "L1", "L1,X"}, {"END", "    1", "    1,X"}},
    {"the first occurrence decides against a later word", {"L1: END", "L1X L1", "JMPL1 ,L1"},
     {"END", "L1X L1", "JMPL1 ,L1"}},
    {"a line that ends with the label qualifies by its first occurrence's left side",
     {"L1: END", "JMP L1X,L1"},
     {"END", "JMP     1X,    1"}},
    {"an undefined label stays as text", {"JMP NOWHERE", "END"}, {"JMP NOWHERE", "END"}},
    {"the text after the first colon keeps later colons", {"A: B: END", "JMP A", "JMP B"}, {"B: END", "JMP     1", "JMP B"}},
    // 0x81 0x41 is one character: its trail byte "A" is no occurrence of label A.
    {"a trail byte is never matched", {"A: END", "JMP \x81\x41,A"}, {"END", "JMP \x81\x41,    1"}},
    {"no labels at all", {"MOV M1,5", "END"}, {"MOV M1,5", "END"}},
    // The number text put in by one label can hold a later label.
    {"a substituted number is searched by later labels",
     {"JMP A,B", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1",
      "A: INC M2", "12: END"},
     {"JMP       13,B", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1", "INC M1",
      "INC M2", "END"}},
};

TEST(CompilerLabels, SubstitutesLabelsExactlyByTheWordRule) {
  for (const LabelCase& c : LABEL_CASES) {
    // Works on a copy, because the call edits its argument and the table is const.
    Lines lines = c.before;
    SubstituteLabels(lines);
    EXPECT_EQ(lines, c.after) << c.name;
  }
}

TEST(CompilerLabels, LongLinesWithManyFalseHitsStayCorrect) {
  // Every other "A" is a trail byte; only the whole-character ones change.
  std::string line = "JMP A";
  std::string expected = "JMP     1";
  for (int i = 0; i < 20000; ++i) {
    // The literal is split because "\x81A" would be read as one longer hex escape. Each round adds
    // five bytes to the input and nine to the expected text, since the free-standing A grows from
    // one character to five.
    line += ",\x81" "A,A";
    expected += ",\x81" "A,    1";
  }
  Lines lines = {"A: END", line};
  SubstituteLabels(lines);
  EXPECT_EQ(lines[1], expected);
}

}  // namespace
}  // namespace velkor
