#include "compiler/Instructions.h"

#include <array>

namespace velkor {

namespace {

// One operand column of the table: its kind and inclusive range.
struct Operand {
  std::int32_t kind;
  std::int32_t minValue;
  std::int32_t maxValue;
  bool used = true;
  bool readsFloat = false;
};

constexpr std::int32_t REGISTER_MAX = 3024;
constexpr std::int32_t BIT_MAX = 99;
constexpr std::int32_t AXIS_MAX = 5;
// Jumps that the controller resolves within a 2000-line program.
constexpr std::int32_t JUMP_TARGET_MAX = 2000;

constexpr Operand NONE{KIND_NUMBER, 0, 0, false};
constexpr Operand AXIS{KIND_AXIS, 0, AXIS_MAX};
constexpr Operand NUM{KIND_NUMBER, VALUE_MIN, VALUE_MAX};
constexpr Operand UNUM{KIND_NUMBER, 0, VALUE_MAX};
constexpr Operand TARGET{KIND_NUMBER, 0, JUMP_TARGET_MAX};
constexpr Operand REG{KIND_REG, 0, REGISTER_MAX};
constexpr Operand MFREG{KIND_MFREG, 0, REGISTER_MAX};
constexpr Operand SREG{KIND_SREG, 0, REGISTER_MAX};
constexpr Operand BIT{KIND_BIT, 0, BIT_MAX};
// DISPLAY's second operand: a value, or a register whose number may be large.
constexpr Operand NUM_OR_REG{KIND_NUMBER_OR_REG, 0, VALUE_MAX};
// The float operands are read as single precision and never range-tested;
// the bounds only say what the manual lists for them.
constexpr Operand FLOAT{KIND_NUMBER, VALUE_MIN, VALUE_MAX, true, true};
constexpr Operand UFLOAT{KIND_NUMBER, 0, VALUE_MAX, true, true};
// ADJ/ADJM correct an axis position by a signed amount, so the number takes the
// full signed range and the register form any register.
constexpr Operand ADJUSTMENT{KIND_NUMBER, VALUE_MIN, VALUE_MAX};

constexpr InstructionEntry Row(const char* mnemonic, std::uint8_t group, std::uint8_t code, Operand a = NONE,
                               Operand b = NONE, Operand c = NONE, Operand d = NONE, Operand e = NONE) {
  InstructionEntry entry{mnemonic, {group, code, 1, {}, {}, {}, {}}};
  const Operand operands[MAX_OPERANDS] = {a, b, c, d, e};
  for (int k = 0; k < MAX_OPERANDS && operands[k].used; ++k) {
    entry.desc.kind[k] = operands[k].kind;
    entry.desc.minValue[k] = operands[k].minValue;
    entry.desc.maxValue[k] = operands[k].maxValue;
    entry.desc.readsFloat[k] = operands[k].readsFloat;
    entry.desc.fieldCount = k + 2;
  }
  return entry;
}

// Row number + 1 by a hash of the name; at most half full.
constexpr std::size_t NAME_SLOTS = 256;
constexpr std::uint8_t UNUSED_SLOT = 0;
static_assert(INSTRUCTION_COUNT * 2 <= NAME_SLOTS);

// FNV-1a folded onto the slots.
std::size_t NameSlot(std::string_view name) {
  std::uint32_t hash = 0x811c9dc5u;
  for (char byte : name) hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x01000193u;
  return (hash ^ hash >> 16) % NAME_SLOTS;
}

constexpr std::array<InstructionEntry, INSTRUCTION_COUNT> TABLE = {{
    Row("DRVID", 1, 0x14, AXIS, NUM),
    Row("DRVAD", 1, 0x12, AXIS, NUM),
    Row("DRVIM", 1, 0x15, AXIS, REG),
    Row("DRVAM", 1, 0x13, AXIS, REG),
    Row("LINAD", 1, 0x00, AXIS, NUM, NUM),
    Row("LINAM", 1, 0x01, AXIS, REG, REG),
    Row("LINID", 1, 0x02, AXIS, NUM, NUM),
    Row("LINIM", 1, 0x03, AXIS, REG, REG),
    Row("CWAD", 1, 0x04, UNUM, NUM, NUM, NUM, NUM),
    Row("CCWAD", 1, 0x05, UNUM, NUM, NUM, NUM, NUM),
    Row("CWAM", 1, 0x06, UNUM, REG, REG, REG, REG),
    Row("CCWAM", 1, 0x07, UNUM, REG, REG, REG, REG),
    Row("CWID", 1, 0x08, UNUM, NUM, NUM, NUM, NUM),
    Row("CCWID", 1, 0x09, UNUM, NUM, NUM, NUM, NUM),
    Row("CWIM", 1, 0x10, UNUM, REG, REG, REG, REG),
    Row("CCWIM", 1, 0x11, UNUM, REG, REG, REG, REG),
    Row("CWADP", 1, 0x24, UNUM, NUM, NUM, NUM, NUM),
    Row("CWIDP", 1, 0x28, UNUM, NUM, NUM, NUM, NUM),
    Row("CWAMP", 1, 0x26, UNUM, REG, REG, REG, REG),
    Row("CEAD", 1, 0x36, UNUM, NUM, NUM, NUM, NUM),
    Row("CEAM", 1, 0x37, UNUM, REG, REG, REG, REG),
    Row("STOP", 1, 0x16, AXIS),
    Row("SPEED", 2, 0x00, AXIS, UNUM, UNUM, UNUM),
    Row("SPEEDM", 2, 0x01, AXIS, REG, REG, REG),
    Row("CHSPEED", 2, 0x12, AXIS, UNUM, UNUM),
    Row("CHSPEEDM", 2, 0x13, AXIS, REG, REG),
    Row("SPSY", 2, 0x30, UNUM, UNUM, UNUM),
    Row("SPSYM", 2, 0x31, UNUM, REG, REG),
    Row("ADJ", 2, 0x02, AXIS, ADJUSTMENT),
    Row("ADJM", 2, 0x03, AXIS, REG),
    Row("PAUSE", 2, 0x04, AXIS),
    Row("ONESTEP", 2, 0x18),
    Row("DELAY", 2, 0x06, UNUM),
    Row("DELAYM", 2, 0x07, REG),
    Row("END", 2, 0x08),
    Row("DISPLAY", 2, 0x10, UNUM, NUM_OR_REG, UNUM),
    Row("SETC", 2, 0x14),
    Row("SETELL", 2, 0x20, UNUM, UFLOAT),
    Row("SPHON", 2, 0x22, UNUM, NUM),
    Row("CALL", 2, 0x16, UNUM),
    Row("RET", 2, 0x17),
    Row("JMP", 3, 0x00, UNUM),
    Row("JMPM", 3, 0x01, REG),
    Row("JB", 3, 0x02, TARGET, BIT),
    Row("JNB", 3, 0x03, TARGET, BIT),
    Row("JGD", 3, 0x04, TARGET, REG, NUM),
    Row("JGM", 3, 0x05, TARGET, REG, REG),
    Row("JLD", 3, 0x06, TARGET, REG, NUM),
    Row("JLM", 3, 0x07, TARGET, REG, REG),
    Row("JED", 3, 0x08, TARGET, REG, NUM),
    Row("JEM", 3, 0x09, TARGET, REG, REG),
    Row("JNED", 3, 0x10, TARGET, REG, NUM),
    Row("JNEM", 3, 0x11, TARGET, REG, REG),
    Row("LOOP", 3, 0x12, TARGET, UNUM),
    Row("LOOPM", 3, 0x13, TARGET, REG),
    Row("JPRO", 3, 0x20, UNUM),
    Row("AND", 4, 0x00, BIT, BIT),
    Row("OR", 4, 0x02, BIT, BIT),
    Row("CPL", 4, 0x04, BIT),
    Row("SETB", 4, 0x06, BIT),
    Row("CLRB", 4, 0x08, BIT),
    Row("ADD", 5, 0x00, MFREG, NUM),
    Row("ADDM", 5, 0x01, MFREG, REG),
    Row("SUB", 5, 0x02, MFREG, NUM),
    Row("SUBM", 5, 0x03, MFREG, REG),
    Row("FADD", 5, 0x20, MFREG, FLOAT),
    Row("FADDM", 5, 0x21, MFREG, REG),
    Row("FSUB", 5, 0x22, MFREG, FLOAT),
    Row("FSUBM", 5, 0x23, MFREG, REG),
    Row("INC", 5, 0x04, MFREG),
    Row("DEC", 5, 0x06, MFREG),
    Row("CLR", 5, 0x08, MFREG),
    Row("MUL", 5, 0x10, MFREG, NUM),
    Row("MULM", 5, 0x11, MFREG, REG),
    Row("DIV", 5, 0x12, MFREG, NUM),
    Row("DIVM", 5, 0x13, MFREG, REG),
    Row("FMUL", 5, 0x30, MFREG, FLOAT),
    Row("FMULM", 5, 0x31, MFREG, REG),
    Row("FDIV", 5, 0x32, MFREG, FLOAT),
    Row("FDIVM", 5, 0x33, MFREG, REG),
    Row("MOV", 6, 0x00, MFREG, NUM),
    Row("MOVM", 6, 0x01, MFREG, REG),
    Row("FMOV", 6, 0x20, MFREG, FLOAT),
    Row("FMOVM", 6, 0x21, MFREG, REG),
    Row("SLD", 6, 0x02, SREG, NUM),
    Row("SLM", 6, 0x03, SREG, REG),
    Row("LP", 6, 0x04, MFREG, MFREG),
    Row("FLP", 6, 0x06, MFREG, MFREG),
    Row("MOVSY", 6, 0x11, MFREG, REG),
    Row("SYLD", 6, 0x12, SREG, NUM),
    Row("SYLM", 6, 0x13, SREG, REG),
    Row("SLP", 6, 0x16, REG, REG),
    Row("SLPM", 6, 0x17, REG, REG),
}};

}  // namespace

const InstructionEntry* InstructionTable() { return TABLE.data(); }

const InstructionDesc* FindInstruction(std::string_view mnemonic) {
  // The names measured and an open-addressing table over them, built once:
  // this runs for every program line, and most lines find their row at the
  // first probe instead of after comparing the dozens of names before it. A
  // name that stood twice would be found at its first row, as in the table.
  static const std::array<std::string_view, INSTRUCTION_COUNT> names = [] {
    std::array<std::string_view, INSTRUCTION_COUNT> measured;
    for (std::size_t i = 0; i < TABLE.size(); ++i) measured[i] = TABLE[i].mnemonic;
    return measured;
  }();
  static const std::array<std::uint8_t, NAME_SLOTS> slots = [] {
    std::array<std::uint8_t, NAME_SLOTS> built{};
    for (std::size_t i = 0; i < TABLE.size(); ++i) {
      std::size_t slot = NameSlot(TABLE[i].mnemonic);
      while (built[slot] != UNUSED_SLOT) slot = (slot + 1) % NAME_SLOTS;
      built[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return built;
  }();
  for (std::size_t slot = NameSlot(mnemonic); slots[slot] != UNUSED_SLOT; slot = (slot + 1) % NAME_SLOTS) {
    const std::size_t row = slots[slot] - 1;
    if (mnemonic == names[row]) return &TABLE[row].desc;
  }
  return nullptr;
}

}  // namespace velkor
