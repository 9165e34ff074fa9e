#include <gtest/gtest.h>

#include "common/Gbk.h"

namespace velkor {
namespace {

// "注释" in GBK is D7 A2 CA CD; 0x81 0x61 is one character whose trail byte
// reads like 'a'.
const std::string kComment = "\xD7\xA2\xCA\xCD";
const std::string kTrailA = "\x81\x61";

TEST(Gbk, CharLengthStepsOverWholeCharacters) {
  std::string text = "A" + kTrailA + "B";
  EXPECT_EQ(GbkCharLength(text, 0), 1u);
  EXPECT_EQ(GbkCharLength(text, 1), 2u);
  EXPECT_EQ(GbkCharLength(text, 3), 1u);
  EXPECT_EQ(GbkCharLength("\x81", 0), 1u) << "a lead byte at the end stands alone";
  EXPECT_TRUE(IsGbkCharBoundary(text, 3));
  EXPECT_FALSE(IsGbkCharBoundary(text, 2));
  EXPECT_TRUE(IsGbkCharBoundary("A\x81", 2)) << "the end follows a lone lead byte";
  EXPECT_TRUE(IsGbkCharBoundary("\x81\x81\x81", 3));
  EXPECT_FALSE(IsGbkCharBoundary("\x81\x81\x81", 1));
}

TEST(Gbk, FindNeverMatchesATrailByte) {
  EXPECT_EQ(GbkFind(kTrailA, "a"), std::string::npos);
  EXPECT_EQ(GbkFind(kTrailA + "a", "a"), 2u);
  // The full-width semicolon A3 BB must not be found across two characters.
  std::string straddling = "\xB0\xA3\xBB\xA1";
  EXPECT_EQ(GbkFind(straddling, "\xA3\xBB"), std::string::npos);
  EXPECT_EQ(GbkFind("x" + kComment + "\xA3\xBB", "\xA3\xBB"), 5u);
  EXPECT_EQ(GbkFind("a;b;c", ";", 2), 3u);
}

TEST(Gbk, ConversionsRoundTripValidText) {
  std::string gbk = "MOV M1,5 '" + kComment + "\r\n";
  auto utf8 = GbkToUtf8(gbk);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(*utf8, "MOV M1,5 '注释\r\n");
  auto back = Utf8ToGbk(*utf8);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, gbk);
}

TEST(Gbk, ConversionsRefuseWhatTheyCannotKeep) {
  EXPECT_FALSE(GbkToUtf8("ab\x81"));        // lead byte without its trail byte
  EXPECT_FALSE(GbkToUtf8("\xFF\xFF"));      // not a GBK character
  EXPECT_FALSE(Utf8ToGbk("emoji \xF0\x9F\x98\x80"));  // no GBK form
  EXPECT_FALSE(Utf8ToGbk("\xC3"));          // broken UTF-8
  EXPECT_EQ(GbkToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// Where code page 936 and glibc's GBK part ways, both editions keep to
// glibc's: the euro sign at 0x80, and no user-defined area (Windows gives
// those private-use characters).
TEST(Gbk, EuroSignAndUserDefinedAreasConvertAlikeOnEverySystem) {
  EXPECT_EQ(GbkToUtf8("A\x80" "B"), "A€B");
  EXPECT_EQ(Utf8ToGbk("A€B"), "A\x80" "B");
  EXPECT_EQ(GbkToUtf8("\xB0\x80"), "皜");  // 0x80 as a trail byte is part of a character
  EXPECT_FALSE(GbkToUtf8("\xAA\xA1"));       // user-defined area 1
  EXPECT_FALSE(GbkToUtf8("\xA1\x40"));       // user-defined area 3
  EXPECT_FALSE(Utf8ToGbk("\xEE\x80\x80"));  // U+E000, private use
}

// File names are bytes; titles and messages show each part of the path in
// the form a person reads.
TEST(Gbk, FileNamesAreShownReadablyPartByPart) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"/home/u/prog.qzc", "/home/u/prog.qzc"},
      {"/home/u/测试.qzc", "/home/u/测试.qzc"},                          // UTF-8 stays
      {"/home/u/\xB2\xE2\xCA\xD4.qzc", "/home/u/测试.qzc"},              // GBK shown as its characters
      {"/程序/\xB2\xE2\xCA\xD4.qzc", "/程序/测试.qzc"},                  // the two mixed in one path
      {"/tmp/\xFF\xFE" "a.qzc", "/tmp/\\xFF\\xFEa.qzc"},                    // neither: escaped
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadableFileName(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace velkor
