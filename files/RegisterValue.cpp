/*
 * Checks a typed value and converts it from UTF-8 to the GBK bytes a register file holds,
 * measuring its length in characters of the UTF-8 text.
 */
#include "files/RegisterValue.h"

#include "common/Gbk.h"
#include "common/Messages.h"

namespace velkor {

namespace {

// Bytes of the form 10xxxxxx continue a character; "中文" has six bytes, four of them such, and so
// counts as two.
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Code points, as the dialog's edit counts them.
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) count += IsUtf8Continuation(c) ? 0 : 1;
  return count;
}

}  // namespace

std::optional<std::string> RegisterValueBytes(std::string_view utf8) { return Utf8ToGbk(utf8); }

bool RegisterValueFits(std::string_view utf8) { return CharacterCount(utf8) <= REGISTER_VALUE_LIMIT; }

std::string RegisterValueTooLongMessage() {
  return FillMessage(MSG_TOO_LONG, {std::to_string(REGISTER_VALUE_LIMIT)});
}

RegisterValueInput TakeRegisterValue(std::string_view utf8) {
  std::optional<std::string> bytes = RegisterValueBytes(utf8);
  if (!bytes) return {{}, MSG_NOT_GBK};
  // The conversion has succeeded, so the count runs on valid UTF-8.
  if (!RegisterValueFits(utf8)) return {{}, RegisterValueTooLongMessage()};
  return {std::move(*bytes), {}};
}

}  // namespace velkor
