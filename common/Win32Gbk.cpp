#include <windows.h>

#include "common/Gbk.h"

// The GBK conversions on Windows, code page 936, made to give exactly what
// glibc's GBK gives on Linux, so a file converts the same on both:
// - the single byte 0x80 is the euro sign both ways, which code page 936
//   has or lacks depending on the system's table;
// - the user-defined areas of code page 936 (AAA1..AFFE, F8A1..FEFE,
//   A140..A7A0 and the like), which Windows maps to private-use characters
//   U+E000..U+F8FF, are refused both ways, as glibc refuses them.
namespace velkor {

namespace {

constexpr UINT GBK_CODE_PAGE = 936;
constexpr char EURO_BYTE = '\x80';
constexpr wchar_t EURO_SIGN = L'\u20AC';

bool IsPrivateUse(wchar_t c) { return c >= 0xE000 && c <= 0xF8FF; }

bool HasPrivateUse(const std::wstring& text) {
  for (wchar_t c : text) {
    if (IsPrivateUse(c)) return true;
  }
  return false;
}

// `codePage` bytes to UTF-16; std::nullopt when any byte sequence is invalid.
std::optional<std::wstring> ToWide(UINT codePage, std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

// UTF-16 to `codePage` bytes; std::nullopt when a character has no bytes
// there (no best-fit substitute, never '?').
std::optional<std::string> FromWide(UINT codePage, std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL lossy = FALSE;
  BOOL* lossyOut = codePage == CP_UTF8 ? nullptr : &lossy;
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, lossyOut);
  if (length <= 0 || lossy) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, lossyOut);
  if (lossy) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
  std::wstring wide;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos <= gbk.size(); pos += pos < gbk.size() ? GbkCharLength(gbk, pos) : 1) {
    if (pos < gbk.size() && gbk[pos] != EURO_BYTE) continue;
    const std::optional<std::wstring> part = ToWide(GBK_CODE_PAGE, gbk.substr(start, pos - start));
    if (!part) return std::nullopt;
    wide += *part;
    if (pos < gbk.size()) wide += EURO_SIGN;
    start = pos + 1;
  }
  if (HasPrivateUse(wide)) return std::nullopt;
  return FromWide(CP_UTF8, wide);
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
  const std::optional<std::wstring> wide = ToWide(CP_UTF8, utf8);
  if (!wide || HasPrivateUse(*wide)) return std::nullopt;
  std::string gbk;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos <= wide->size(); ++pos) {
    if (pos < wide->size() && (*wide)[pos] != EURO_SIGN) continue;
    const std::optional<std::string> part =
        FromWide(GBK_CODE_PAGE, std::wstring_view(*wide).substr(start, pos - start));
    if (!part) return std::nullopt;
    gbk += *part;
    if (pos < wide->size()) gbk += EURO_BYTE;
    start = pos + 1;
  }
  return gbk;
}

}  // namespace velkor
