#include "editor/CompilerLine.h"

#include <optional>

#include "common/Gbk.h"

namespace velkor {

namespace {

// "？" in GBK.
constexpr std::string_view GBK_QUESTION_MARK = "\xA3\xBF";

// Bytes of the UTF-8 character whose first byte is `lead`; a stray
// continuation byte counts as one.
std::size_t Utf8CharLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string CompilerLine(std::string_view utf8Line) {
  if (std::optional<std::string> whole = Utf8ToGbk(utf8Line)) return *whole;
  // Character by character, so only the foreign ones are replaced.
  std::string gbk;
  for (std::size_t pos = 0; pos < utf8Line.size();) {
    const std::size_t length = std::min(Utf8CharLength(static_cast<unsigned char>(utf8Line[pos])), utf8Line.size() - pos);
    const std::optional<std::string> one = Utf8ToGbk(utf8Line.substr(pos, length));
    gbk += one && !one->empty() ? *one : std::string(GBK_QUESTION_MARK);
    pos += length;
  }
  return gbk;
}

std::vector<std::size_t> EditorOffsetsOfCompilerLine(std::string_view utf8Line) {
  std::vector<std::size_t> offsets;
  offsets.reserve(utf8Line.size() + 1);
  for (std::size_t pos = 0; pos < utf8Line.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8Line[pos]);
    const std::size_t length = std::min(Utf8CharLength(lead), utf8Line.size() - pos);
    offsets.push_back(pos);
    if (lead >= 0x80) offsets.push_back(pos + length);
    pos += length;
  }
  offsets.push_back(utf8Line.size());
  return offsets;
}

}  // namespace velkor
