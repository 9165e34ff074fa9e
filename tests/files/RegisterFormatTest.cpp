/*
 * Pins the constants of the register file layout and the two steps from a line to a number.
 * RegisterValueText cuts the prefix by length alone, and ParseRegisterValue reads the text that is
 * left as a 32-bit value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "files/RegisterFormat.h"

namespace velkor {
namespace {

constexpr std::int32_t INT32_HIGH = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT32_LOW = std::numeric_limits<std::int32_t>::min();

TEST(RegisterFormatTest, ConstantsDescribeTheLayout) {
  EXPECT_EQ(g_strParHeader, "This is Par.dat for VKR200S. By QEN.");
  EXPECT_EQ(g_strParHeader.size(), 36u);
  EXPECT_EQ(REGISTERS_PER_PAGE, 24);
  // "[S", four digits and "] = " make ten characters.
  EXPECT_EQ(REGISTER_PREFIX_LENGTH, 10);
  EXPECT_EQ(MIN_REGISTER_LINES, 4096);
}

TEST(RegisterFormatTest, ValueTextIsWhatFollowsTheTenCharacterPrefix) {
  struct Case {
    std::string line;
    std::string value;
  };
  // Just the ten characters go: a second blank belongs to the value, and a line shorter than the
  // prefix has an empty one.
  const Case cases[] = {
      {"[S0000] = 12", "12"},
      {"[S0000] =  12", " 12"},
      {"[S0000] = ", ""},
      {"[S0000]", ""},
      {"", ""},
      {"[S0000] =x-5", "-5"},      // the prefix is dropped whatever it says
      {"xxxxxxxxxxabc def", "abc def"},
  };
  for (const Case& c : cases) EXPECT_EQ(RegisterValueText(c.line), c.value) << "line '" << c.line << "'";
}

TEST(RegisterFormatTest, ValueReadsLikeTheController) {
  struct Case {
    std::string text;
    std::int32_t value;
  };
  // White space and then one sign may lead; reading stops at the first character that is no digit,
  // so "1 2" gives 1 and "+-1" gives 0. A number out of range ends at the nearest limit and does
  // not wrap round.
  const Case cases[] = {
      {"12", 12},
      {"-1", -1},
      {"+7", 7},
      {"007", 7},
      {"  42", 42},
      {"\t\n\v\f\r-3", -3},
      {"12abc", 12},
      {"1 2", 1},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"+-1", 0},
      {"- 1", 0},
      {"2147483647", INT32_HIGH},
      {"2147483648", INT32_HIGH},
      {"-2147483648", INT32_LOW},
      {"-2147483649", INT32_LOW},
      {"99999999999999999999999", INT32_HIGH},
      {"-99999999999999999999999", INT32_LOW},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRegisterValue(c.text), c.value) << "text '" << c.text << "'";
}

}  // namespace
}  // namespace velkor
