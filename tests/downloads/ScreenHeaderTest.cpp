/*
 * Pins down how a screen target whose numbers are still text becomes a 16-byte header, and which
 * targets draw an error message. Both tests walk a table of cases, so a new rule needs only a new
 * row.
 */
#include "link/ScreenHeader.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace velkor {
namespace {

// Expected blocks are big-endian 16-bit words: kind, screen, parameters, zero fill. Status leaves
// the parameters out and boot is all zeros, even for screen 999. Lenient parsing shows in " 7x"
// giving 7, "abc" 0 and "-1" FFFF.
TEST(ScreenHeaderTest, EachKindBuildsItsBlock) {
  const struct {
    ScreenTarget target;
    const char* block;
    std::uint8_t check;
  } cases[] = {
      {{SCREEN_KIND_BOOT, "999", {"1", "2", "3", "4"}}, "00000000 00000000 00000000 00000000", 0x00},
      {{SCREEN_KIND_PARAM, "5", {"10", "11", "12", "4095"}}, "00010005 000A000B 000C0FFF 00000000", 0xF9},
      {{SCREEN_KIND_STATUS, "767", {"10", "11", "12", "13"}}, "000202FF 00000000 00000000 00000000", 0xFF},
      {{SCREEN_KIND_PARAM, " 7x", {"abc", "-1", "", "+20"}}, "00010007 0000FFFF 00000014 00000000", 0x12},
  };
  for (const auto& c : cases) {
    ScreenHeader header = BuildScreenHeader(c.target);
    std::vector<std::uint8_t> expected = test::Hex(c.block);
    EXPECT_EQ(std::vector<std::uint8_t>(header.begin(), header.end()), expected) << c.block;
    std::uint8_t x = 0;
    // For the last row, 01^07^FF^FF^14 = 12.
    for (std::uint8_t b : header) x = static_cast<std::uint8_t>(x ^ b);
    EXPECT_EQ(x, c.check) << c.block;
  }
}

// Screen 768 together with parameter 4096 reports the screen, so that check comes first.
TEST(ScreenHeaderTest, RangeChecksDependOnTheKind) {
  const struct {
    ScreenTarget target;
    const char* message;  // nullptr: in range
  } cases[] = {
      {{SCREEN_KIND_STATUS, "768", {"0", "0", "0", "0"}}, "液晶画面序号超限！"},
      {{SCREEN_KIND_STATUS, "767", {"9999", "0", "0", "0"}}, nullptr},
      {{SCREEN_KIND_PARAM, "768", {"4096", "0", "0", "0"}}, "液晶画面序号超限！"},
      {{SCREEN_KIND_PARAM, "767", {"0", "0", "0", "4096"}}, "参数序号超限！"},
      {{SCREEN_KIND_PARAM, "-3", {"4095", "abc", "-1", "0"}}, nullptr},
      {{SCREEN_KIND_BOOT, "999", {"9999", "9999", "9999", "9999"}}, nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string> message = CheckScreenTarget(c.target);
    if (c.message) {
      EXPECT_EQ(message.value_or("(none)"), c.message) << c.target.screenNo;
    } else {
      // The message is dereferenced only on failure, when it has a value.
      EXPECT_FALSE(message.has_value()) << c.target.screenNo << ": " << *message;
    }
  }
}

}  // namespace
}  // namespace velkor
