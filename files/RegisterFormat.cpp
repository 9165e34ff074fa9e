/*
 * Cuts the value text out of a register line and reads it as a number; neither step reports an
 * error, bad input giving an empty text or 0.
 */
#include "files/RegisterFormat.h"

#include <limits>

namespace velkor {

const std::string g_strParHeader = "This is Par.dat for VKR200S. By QEN.";

// The result points into the bytes of `line` and is valid only as long as they are.
std::string_view RegisterValueText(std::string_view line) {
  if (line.size() <= static_cast<std::size_t>(REGISTER_PREFIX_LENGTH)) return {};
  return line.substr(REGISTER_PREFIX_LENGTH);
}

std::int32_t ParseRegisterValue(std::string_view text) {
  std::size_t i = 0;
  // The C library's white space: blank, tab, LF, VT, FF, CR.
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // One past the largest int32, so -2147483648 comes out exact; capping every round also keeps the
  // next multiplication by ten within 64 bits.
  constexpr std::int64_t LIMIT = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > LIMIT) magnitude = LIMIT;  // saturate; the clamp below settles the sign
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace velkor
