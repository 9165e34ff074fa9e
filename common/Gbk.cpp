#include "common/Gbk.h"

#include <cstdint>
#include <cstring>

namespace velkor {

std::size_t GbkCharLength(std::string_view text, std::size_t pos) {
  if (pos + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[pos]))) return 2;
  return 1;
}

bool IsGbkCharBoundary(std::string_view text, std::size_t pos) {
  if (pos > text.size()) return false;
  return IsGbkCharStart(text, 0, pos);
}

bool IsGbkCharStart(std::string_view text, std::size_t known, std::size_t pos) {
  // A lead byte at the very end stands alone, so the end is always a start.
  if (pos == text.size()) return true;
  std::size_t runStart = pos;
  while (runStart > known && IsGbkLeadByte(static_cast<unsigned char>(text[runStart - 1]))) --runStart;
  return (pos - runStart) % 2 == 0;
}

std::size_t SkipAscii(std::string_view text, std::size_t pos) {
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;
  while (pos + sizeof(std::uint64_t) <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + pos, sizeof word);
    if (word & HIGH_BITS) break;
    pos += sizeof word;
  }
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
  return pos;
}

std::size_t GbkFind(std::string_view text, std::string_view needle, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  // Start at the first character start at or after `from`.
  std::size_t known = IsGbkCharStart(text, 0, from) ? from : from + 1;
  for (std::size_t hit = text.find(needle, known); hit != std::string_view::npos; hit = text.find(needle, known)) {
    if (IsGbkCharStart(text, known, hit)) return hit;
    // `hit` is a trail byte, so the next character starts right after it.
    known = hit + 1;
  }
  return std::string_view::npos;
}

}  // namespace velkor
