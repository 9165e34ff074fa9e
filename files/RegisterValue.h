#pragma once
// What a register value typed by the user may be, for the register dialog
// and `velkor regs set` alike: at most REGISTER_VALUE_LIMIT characters, each
// one GBK can hold, since the register file keeps its values as GBK bytes
// and the dialog reads them back as such.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

// Characters (not bytes) a value may have: "中文" is two.
constexpr std::size_t REGISTER_VALUE_LIMIT = 9;

// The message for a text the user cannot save in GBK.
inline constexpr const char* MSG_NOT_GBK = "输入的字符GBK编码无法保存，请重新输入。";

// The file's bytes for a value typed as UTF-8; nothing when a character of it
// has no GBK form (or the text is not UTF-8).
std::optional<std::string> RegisterValueBytes(std::string_view utf8);

// Whether a value typed as UTF-8 keeps within REGISTER_VALUE_LIMIT characters.
bool RegisterValueFits(std::string_view utf8);

// "输入的字符请不要多于 9 个。"
std::string RegisterValueTooLongMessage();

// A typed value checked as a whole: its GBK bytes, or the message that
// refuses it (GBK first, then the length, the order the dialog tells them in).
struct RegisterValueInput {
  std::string bytes;
  std::string refusal;  // empty when the value may be saved

  bool Ok() const { return refusal.empty(); }
};
RegisterValueInput TakeRegisterValue(std::string_view utf8);

}  // namespace velkor
