#pragma once
// The controller's instruction set as one data table: what the scanner checks
// each operand against and what the encoder copies into a record.

#include <cstdint>
#include <string_view>

namespace velkor {

// Which written forms an operand accepts. Codes 6 and 7 are unused; 3, 4 and 5
// are understood by the scanner although no instruction takes them.
enum OperandKind : std::int32_t {
  KIND_NUMBER = 0,         // a number
  KIND_SREG = 1,           // an S register
  KIND_MFREG = 2,          // an M or F register
  KIND_BBIT = 3,           // a B bit
  KIND_IJBIT = 4,          // an I or J bit
  KIND_OBIT = 5,           // an O bit
  KIND_BIT = 8,            // a B, I, J or O bit
  KIND_REG = 9,            // an M, F or S register
  KIND_NUMBER_OR_REG = 10, // a number or an M, F or S register
  KIND_AXIS = 11,          // a number that lands in record byte 3 and takes no slot
};

// Eight short of the 32-bit limits, so that an out-of-range reading
// (INT32_MIN) always fails the range test.
constexpr std::int32_t VALUE_MAX = 2147483640;
constexpr std::int32_t VALUE_MIN = -2147483640;

constexpr int MAX_OPERANDS = 5;

struct InstructionDesc {
  std::uint8_t group;                    // record byte 0, 1..6
  std::uint8_t code;                     // record byte 1
  std::int32_t fieldCount;               // operand count + 1 (the mnemonic is a field)
  std::int32_t maxValue[MAX_OPERANDS];   // per operand, inclusive
  std::int32_t minValue[MAX_OPERANDS];   // per operand, inclusive
  std::int32_t kind[MAX_OPERANDS];       // per operand, an OperandKind
  // Per operand: a number written there is read as a single-precision float
  // and never range-tested (the second operand of SETELL and the F forms).
  bool readsFloat[MAX_OPERANDS];
};

struct InstructionEntry {
  const char* mnemonic;
  InstructionDesc desc;
};

constexpr int INSTRUCTION_COUNT = 93;

// The whole table, INSTRUCTION_COUNT entries in the order of the manual.
const InstructionEntry* InstructionTable();

// Whether operand `k` (0-based) of `desc`, written as a number, is a float.
inline bool TakesFloat(const InstructionDesc& desc, int k) { return desc.readsFloat[k]; }

// Exact, case-sensitive lookup of a whole mnemonic ("MOV" never matches
// "MOVSY"); nullptr when the table has no such instruction.
const InstructionDesc* FindInstruction(std::string_view mnemonic);

}  // namespace velkor
