#include "compiler/InstructionReference.h"

#include <cstdio>
#include <cstdlib>

#include "compiler/LineScanner.h"

namespace velkor {

namespace {

constexpr const char* MINUS_SIGN = "\u2212";

std::string NumberText(std::int32_t value) {
  const std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
  return value < 0 ? MINUS_SIGN + digits : digits;
}

std::string RangeText(const InstructionDesc& desc, int k) {
  return NumberText(desc.minValue[k]) + ".." + NumberText(desc.maxValue[k]);
}

// "MFS" as "M/F/S".
std::string LetterList(const std::string& letters) {
  std::string list;
  for (char letter : letters) {
    if (!list.empty()) list += '/';
    list += letter;
  }
  return list;
}

// What an operand of `kind` may be written as: "数值", "M/F 寄存器", "B/I/J/O 位", joined by "或".
std::string KindText(std::int32_t kind) {
  std::string text;
  auto add = [&text](const std::string& piece) { text += (text.empty() ? "" : "或 ") + piece; };
  if (AcceptsNumber(kind)) text = "数值";
  const std::string registers = AcceptedLetters(kind, FORM_REGISTER);
  if (!registers.empty()) add(LetterList(registers) + " 寄存器");
  const std::string bits = AcceptedLetters(kind, FORM_BIT);
  if (!bits.empty()) add(LetterList(bits) + " 位");
  return text;
}

std::string GroupAndCode(const InstructionDesc& desc) {
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", desc.code);
  return "组 " + std::to_string(desc.group) + "，代码 " + code;
}

constexpr const char* REFERENCE_HEAD =
    "VKR200S 指令参考：编译器指令表中的全部指令，按表中顺序。\n"
    "参数按书写顺序列出，以逗号分隔；寄存器和位的范围指字母后的编号（M10、S5、I3）。\n"
    "标号可写在数值参数处，编译时换成所在行的行号。\n"
    "浮点数参数按单精度读取，不检查范围。无参数的指令，其后的文字不读。\n";

}  // namespace

std::string OperandDescription(const InstructionDesc& desc, int k) {
  if (TakesFloat(desc, k)) return "浮点数，不检查范围";
  const std::string kind = desc.kind[k] == KIND_AXIS ? "轴号" : KindText(desc.kind[k]);
  return kind + " " + RangeText(desc, k);
}

std::string InstructionSignature(const InstructionEntry& entry) {
  std::string signature = entry.mnemonic;
  for (int k = 0; k < entry.desc.fieldCount - 1; ++k) {
    signature += (k == 0 ? " " : ", ") + OperandDescription(entry.desc, k);
  }
  return signature;
}

std::string InstructionReferenceEntry(const InstructionEntry& entry) {
  std::string text = std::string(entry.mnemonic) + "（" + GroupAndCode(entry.desc) + "）\n";
  const int operandCount = entry.desc.fieldCount - 1;
  if (operandCount == 0) text += "  无参数\n";
  for (int k = 0; k < operandCount; ++k) {
    text += "  " + std::to_string(k + 1) + ". " + OperandDescription(entry.desc, k) + "\n";
  }
  return text;
}

std::string InstructionReferenceText() {
  std::string text = REFERENCE_HEAD;
  const InstructionEntry* table = InstructionTable();
  for (int i = 0; i < INSTRUCTION_COUNT; ++i) text += "\n" + InstructionReferenceEntry(table[i]);
  return text;
}

const InstructionEntry* FindInstructionEntry(std::string_view mnemonic) {
  const std::string name = PrepareLine(mnemonic);
  const InstructionEntry* table = InstructionTable();
  for (int i = 0; i < INSTRUCTION_COUNT; ++i) {
    if (name == table[i].mnemonic) return &table[i];
  }
  return nullptr;
}

}  // namespace velkor
