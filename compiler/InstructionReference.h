#pragma once
// The instruction reference, written from the instruction table and the
// scanner's letter table, so it says what the compiler checks and cannot
// drift from it: call tips, `velkor help instructions` and the README.

#include <string>
#include <string_view>

#include "compiler/Instructions.h"

namespace velkor {

// Operand `k` (0-based) of `desc` in words, UTF-8: what it takes and its
// range, negative bounds with the minus sign U+2212 ("轴号 0..5",
// "M/F 寄存器 0..3024", "数值 −2147483640..2147483640",
// "数值或 M/F/S 寄存器 0..2147483640", "浮点数，不检查范围").
std::string OperandDescription(const InstructionDesc& desc, int k);

// One line for a call tip: the mnemonic and its operands in source order,
// "MOV M/F 寄存器 0..3024, 数值 −2147483640..2147483640"; "END" alone.
std::string InstructionSignature(const InstructionEntry& entry);

// The reference of one instruction: its signature, group and code, and one
// line per operand; ends with a line break.
std::string InstructionReferenceEntry(const InstructionEntry& entry);

// The whole reference, every instruction in table order, UTF-8.
std::string InstructionReferenceText();

// The table row of `mnemonic` in any case ("mov" finds MOV); nullptr when
// the table has none.
const InstructionEntry* FindInstructionEntry(std::string_view mnemonic);

}  // namespace velkor
