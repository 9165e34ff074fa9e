// The instruction reference says what the table holds, and the README
// carries exactly the text the table gives.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "compiler/InstructionReference.h"

namespace velkor {
namespace {

const InstructionEntry& Entry(const char* mnemonic) {
  const InstructionEntry* entry = FindInstructionEntry(mnemonic);
  EXPECT_NE(entry, nullptr) << mnemonic;
  return *entry;
}

TEST(CompilerInstructionReference, OperandsAreDescribedByKindAndRange) {
  struct Case {
    const char* mnemonic;
    int k;
    const char* text;
  };
  const Case cases[] = {
      {"DRVID", 0, "轴号 0..5"},
      {"DRVID", 1, "数值 −2147483640..2147483640"},
      {"CWAD", 0, "数值 0..2147483640"},
      {"JB", 0, "数值 0..2000"},
      {"JB", 1, "B/I/J/O 位 0..99"},
      {"MOV", 0, "M/F 寄存器 0..3024"},
      {"SLD", 0, "S 寄存器 0..3024"},
      {"SLP", 1, "M/F/S 寄存器 0..3024"},
      {"DISPLAY", 1, "数值或 M/F/S 寄存器 0..2147483640"},
      {"FMOV", 1, "浮点数，不检查范围"},
      {"SETELL", 1, "浮点数，不检查范围"},
      {"SETELL", 0, "数值 0..2147483640"},
  };
  for (const Case& c : cases) EXPECT_EQ(OperandDescription(Entry(c.mnemonic).desc, c.k), c.text) << c.mnemonic << " " << c.k;
}

TEST(CompilerInstructionReference, SignaturesAndEntriesFollowTheTable) {
  EXPECT_EQ(InstructionSignature(Entry("MOV")), "MOV M/F 寄存器 0..3024, 数值 −2147483640..2147483640");
  EXPECT_EQ(InstructionSignature(Entry("END")), "END");
  EXPECT_EQ(InstructionReferenceEntry(Entry("jb")),
            "JB（组 3，代码 0x02）\n"
            "  1. 数值 0..2000\n"
            "  2. B/I/J/O 位 0..99\n");
  EXPECT_EQ(InstructionReferenceEntry(Entry("ret")), "RET（组 2，代码 0x17）\n  无参数\n");
  EXPECT_EQ(FindInstructionEntry("MOVX"), nullptr);
  EXPECT_EQ(FindInstructionEntry(""), nullptr);

  // Every instruction once, in table order.
  const std::string text = InstructionReferenceText();
  std::size_t at = 0;
  for (int i = 0; i < INSTRUCTION_COUNT; ++i) {
    const std::string entry = "\n\n" + InstructionReferenceEntry(InstructionTable()[i]);
    const std::size_t found = text.find(entry, at);
    ASSERT_NE(found, std::string::npos) << InstructionTable()[i].mnemonic;
    at = found + entry.size() - 1;
  }
  EXPECT_EQ(at + 1, text.size());
}

// The README's section holds the generated text in its one fenced block.
TEST(CompilerInstructionReference, TheReadmeCarriesTheGeneratedReference) {
  std::ifstream file(VELKOR_SOURCE_DIR "/README.md", std::ios::binary);
  ASSERT_TRUE(file) << "README.md";
  std::ostringstream readme;
  readme << file.rdbuf();
  const std::string text = readme.str();
  const std::size_t section = text.find("\n## Instruction reference\n");
  ASSERT_NE(section, std::string::npos);
  const std::string fence = "```text\n";
  const std::size_t begin = text.find(fence, section);
  ASSERT_NE(begin, std::string::npos);
  const std::size_t end = text.find("\n```\n", begin);
  ASSERT_NE(end, std::string::npos);
  const std::size_t nextSection = text.find("\n## ", section + 1);
  EXPECT_TRUE(nextSection == std::string::npos || nextSection > end) << "the block stands in its own section";
  EXPECT_EQ(text.substr(begin + fence.size(), end + 1 - begin - fence.size()), InstructionReferenceText())
      << "regenerate the README section with `velkor help instructions`";
}

}  // namespace
}  // namespace velkor
