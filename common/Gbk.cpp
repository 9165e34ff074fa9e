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

namespace {

// Whether `text` is well-formed UTF-8: no stray trail byte, no cut sequence,
// no overlong form, no surrogate, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t trail = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - i <= trail) return false;
    for (std::size_t k = 1; k <= trail; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if (k == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) return false;
    }
    i += trail + 1;
  }
  return true;
}

std::string ReadablePart(std::string_view part) {
  if (IsUtf8(part)) return std::string(part);
  if (std::optional<std::string> gbk = GbkToUtf8(part)) return *gbk;
  std::string shown;
  for (unsigned char byte : part) {
    if (byte < 0x80) {
      shown += static_cast<char>(byte);
      continue;
    }
    static const char HEX[] = "0123456789ABCDEF";
    shown += {'\\', 'x', HEX[byte >> 4], HEX[byte & 0xF]};
  }
  return shown;
}

}  // namespace

std::string ReadableFileName(std::string_view bytes) {
  std::string shown;
  for (std::size_t start = 0;;) {
    const std::size_t slash = bytes.find('/', start);
    shown += ReadablePart(bytes.substr(start, slash - start));
    if (slash == std::string_view::npos) return shown;
    shown += '/';
    start = slash + 1;
  }
}

}  // namespace velkor
