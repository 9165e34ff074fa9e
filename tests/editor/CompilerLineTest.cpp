// Editor lines reach the compiler as GBK, and the compiler's offsets find
// their way back to the editor's characters.

#include "editor/CompilerLine.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(CompilerLineTest, LinesBecomeGbkAndForeignCharactersAQuestionMarkOfTheSameWidth) {
  EXPECT_EQ(CompilerLine("MOV 0,1 ; 注释"), "MOV 0,1 ; \xD7\xA2\xCA\xCD");
  // An emoji has no GBK form: the rest of the line stays as it is.
  EXPECT_EQ(CompilerLine("SETB O2 ; \xF0\x9F\x98\x80中"), "SETB O2 ; \xA3\xBF\xD6\xD0");
  EXPECT_EQ(CompilerLine(""), "");
}

TEST(CompilerLineTest, OffsetsMapEachGbkByteToItsCharacterInTheEditor) {
  // "A" 1 byte both; "中" 3 bytes UTF-8, 2 GBK; an emoji 4 bytes UTF-8, 2 GBK.
  const std::vector<std::size_t> offsets = EditorOffsetsOfCompilerLine("A中\xF0\x9F\x98\x80;");
  const std::vector<std::size_t> expected{0, 1, 4, 4, 8, 8, 9};
  EXPECT_EQ(offsets, expected);
  EXPECT_EQ(offsets.size(), CompilerLine("A中\xF0\x9F\x98\x80;").size() + 1);
}

}  // namespace
}  // namespace velkor
