#include "common/Gbk.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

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

std::optional<std::string> Convert(const char* to, const char* from, std::string_view input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(input.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::size_t done = 0;
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = out.data() + done;
    std::size_t outLeft = out.size() - done;
    std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    done = out.size() - outLeft;
    if (rc != static_cast<std::size_t>(-1)) {
      // iconv counts characters it replaced by an approximation: refuse them.
      ok = rc == 0;
      break;
    }
    if (errno != E2BIG) {
      ok = false;
      break;
    }
    out.resize(out.size() * 2);
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(done);
  return out;
}

}  // namespace

std::optional<std::string> GbkToUtf8(std::string_view gbk) { return Convert("UTF-8", "GBK", gbk); }

std::optional<std::string> Utf8ToGbk(std::string_view utf8) { return Convert("GBK", "UTF-8", utf8); }

namespace {

std::string ReadablePart(std::string_view part) {
  if (Convert("UTF-8", "UTF-8", part)) return std::string(part);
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
