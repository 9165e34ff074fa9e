/*
 * Reads the target's texts as numbers, tests them against the upper limits and packs them into the
 * header. BuildScreenHeader() tests nothing itself, so CheckScreenTarget() has to pass first.
 */
#include "link/ScreenHeader.h"

#include "common/Messages.h"
#include "files/RegisterFormat.h"

namespace velkor {

namespace {

// Keeps the low 16 bits only: 767 (0x02FF) is stored as 0x02, 0xFF.
void PutWord(ScreenHeader& header, int offset, std::int32_t value) {
  header[offset] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  header[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

std::int32_t NumberOf(const std::string& text) { return ParseRegisterValue(text); }

}  // namespace

std::optional<std::string> CheckScreenTarget(const ScreenTarget& target) {
  if (target.kind == SCREEN_KIND_BOOT) return std::nullopt;
  if (NumberOf(target.screenNo) > SCREEN_NUMBER_MAX) return std::string(MSG_SCREEN_NUMBER_RANGE);
  if (target.kind == SCREEN_KIND_PARAM) {
    for (const std::string& reg : target.reg) {
      if (NumberOf(reg) > SCREEN_REGISTER_MAX) return std::string(MSG_REGISTER_NUMBER_RANGE);
    }
  }
  return std::nullopt;
}

ScreenHeader BuildScreenHeader(const ScreenTarget& target) {
  ScreenHeader header{};
  if (target.kind == SCREEN_KIND_BOOT) return header;
  PutWord(header, 0, target.kind);
  PutWord(header, 2, NumberOf(target.screenNo));
  if (target.kind == SCREEN_KIND_PARAM) {
    // The registers land at offsets 4, 6, 8 and 10; bytes 12 to 15 stay zero, as do 4 to 15 for a
    // status screen.
    for (int i = 0; i < 4; ++i) PutWord(header, 4 + 2 * i, NumberOf(target.reg[i]));
  }
  return header;
}

}  // namespace velkor
