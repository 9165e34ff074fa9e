// The whole of the GBK conversion as text, one line per input: every single
// byte and every lead/trail pair to UTF-8, then every Unicode scalar value of
// the Basic Multilingual Plane and the first supplementary one to GBK, each
// with its result in hex or "-" where the conversion refuses. Built for Linux
// (iconv) and for Windows (code page 936); scripts/test-windows.sh compares
// the two tables, so both give the same bytes for every input.
#include <cstdio>
#include <optional>
#include <string>

#include "common/Gbk.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string text;
  char pair[3];
  for (unsigned char byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", byte);
    text += pair;
  }
  return text;
}

void Line(const std::string& input, const std::optional<std::string>& output) {
  std::printf("%s %s\n", Hex(input).c_str(), output ? Hex(*output).c_str() : "-");
}

std::string Utf8Of(unsigned int code) {
  std::string text;
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  return text;
}

}  // namespace

int main() {
  for (unsigned int byte = 0; byte <= 0xFF; ++byte) {
    const std::string input(1, static_cast<char>(byte));
    Line(input, velkor::GbkToUtf8(input));
  }
  for (unsigned int lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string input{static_cast<char>(lead), static_cast<char>(trail)};
      Line(input, velkor::GbkToUtf8(input));
    }
  }
  for (unsigned int code = 0; code < 0x20000; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const std::string input = Utf8Of(code);
    Line(input, velkor::Utf8ToGbk(input));
  }
  return 0;
}
