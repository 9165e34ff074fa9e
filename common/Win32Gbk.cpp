#include <windows.h>

#include "common/Gbk.h"

// The GBK conversions on Windows: code page 936, strictly. Code page 936
// also takes the single byte 0x80 (the euro sign), which GBK proper, and
// iconv on Linux, refuse; it is refused here too, both ways.
namespace velkor {

namespace {

constexpr UINT GBK_CODE_PAGE = 936;
constexpr unsigned char EURO_BYTE = 0x80;

bool HasLoneEuroByte(std::string_view gbk) {
  for (std::size_t pos = 0; pos < gbk.size(); pos += GbkCharLength(gbk, pos)) {
    if (static_cast<unsigned char>(gbk[pos]) == EURO_BYTE) return true;
  }
  return false;
}

// `code page` bytes to UTF-16; std::nullopt when any byte sequence is invalid.
std::optional<std::wstring> ToWide(UINT codePage, std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
  if (HasLoneEuroByte(gbk)) return std::nullopt;
  const std::optional<std::wstring> wide = ToWide(GBK_CODE_PAGE, gbk);
  if (!wide) return std::nullopt;
  const int size = static_cast<int>(wide->size());
  if (size == 0) return std::string();
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide->data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide->data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
  const std::optional<std::wstring> wide = ToWide(CP_UTF8, utf8);
  if (!wide) return std::nullopt;
  const int size = static_cast<int>(wide->size());
  if (size == 0) return std::string();
  // No best-fit substitutes, and a character 936 lacks is a failure, never '?'.
  BOOL lossy = FALSE;
  const int length = WideCharToMultiByte(GBK_CODE_PAGE, WC_NO_BEST_FIT_CHARS, wide->data(), size, nullptr, 0, nullptr, &lossy);
  if (length <= 0 || lossy) return std::nullopt;
  std::string gbk(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(GBK_CODE_PAGE, WC_NO_BEST_FIT_CHARS, wide->data(), size, gbk.data(), length, nullptr, &lossy);
  if (lossy || HasLoneEuroByte(gbk)) return std::nullopt;
  return gbk;
}

}  // namespace velkor
