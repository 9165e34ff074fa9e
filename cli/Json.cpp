/*
 * Turns arbitrary bytes into a quoted JSON string in one pass from left to right. JsonString asks
 * SequenceLength what starts at the current position: a single ASCII byte goes through AppendAscii
 * for escaping, a longer valid sequence is copied whole, and a bad byte is replaced. No state is
 * kept between calls.
 */
#include "cli/Json.h"

#include <cstdio>

namespace velkor::cli {

namespace {

constexpr const char* REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at `at`, or 0. Overlong forms and
// surrogates are not valid.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong forms. After E0 the second byte
  // must be at least A0, after ED at most 9F, which bars the surrogates.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  // Must come before the reads below: a sequence cut off by the end of the text is invalid, not
  // read past.
  if (at + length > text.size()) return 0;
  const unsigned char second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
  }
  return length;
}

void AppendAscii(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(c));
    out += escaped;
  } else {
    out += c;
  }
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 1) {
      AppendAscii(out, text[at]);
    } else if (length == 0) {
      out += REPLACEMENT_CHARACTER;
    } else {
      out.append(text.substr(at, length));
    }
    // A bad byte moves on by one, so the loop cannot stall and the next good character survives:
    // E2 82 41 gives two replacements, then A.
    at += length == 0 ? 1 : length;
  }
  return out + "\"";
}

}  // namespace velkor::cli
