#pragma once
// The 16-byte header block that goes ahead of a screen's data and tells the
// controller where the screen goes: its kind, its number and, for a
// parameter screen, the four registers it shows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velkor {

constexpr int SCREEN_NUMBER_MAX = 767;
constexpr int SCREEN_REGISTER_MAX = 4095;

enum ScreenKind : int {
  SCREEN_KIND_BOOT = 0,
  SCREEN_KIND_PARAM = 1,
  SCREEN_KIND_STATUS = 2,
};

using ScreenHeader = std::array<std::uint8_t, 16>;

// Texts of the numbers as the user typed them; each is read like atoi.
struct ScreenTarget {
  int kind = SCREEN_KIND_BOOT;
  std::string screenNo = "0";
  std::array<std::string, 4> reg{"0", "0", "0", "0"};
};

// MSG_SCREEN_NUMBER_RANGE or MSG_REGISTER_NUMBER_RANGE when the numbers are
// out of the controller's range; boot screens are not range-tested.
std::optional<std::string> CheckScreenTarget(const ScreenTarget& target);

// The header block of the screen kind: kind, screen number, four registers,
// each 16 bits high byte first; a boot screen sends zeros only.
ScreenHeader BuildScreenHeader(const ScreenTarget& target);

}  // namespace velkor
