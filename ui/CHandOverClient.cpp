/*
 * Escapes bytes into printable ASCII and reads them back; AsText and FromText must agree on '%'
 * plus two hex digits.
 */
#include "ui/CHandOverClient.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool TravelsAsItIs(unsigned char byte) { return byte >= 0x20 && byte < 0x7F && byte != '%'; }

}  // namespace

std::string CHandOverClient::AsText(const std::string& bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    if (TravelsAsItIs(byte)) {
      text += static_cast<char>(byte);
    } else {
      // Room for '%', two digits and the terminating null.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      text += escaped;
    }
  }
  return text;
}

std::string CHandOverClient::FromText(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In "%41" i + 2 is 2, below the size 3, so the escape is read; a '%' with fewer than two
    // characters after it is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      bytes += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}
