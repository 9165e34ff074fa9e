#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "compiler/Instructions.h"
#include "compiler/LineScanner.h"

namespace velkor {
namespace {

struct Expected {
  const char* mnemonic;
  int group;
  int code;
  int operands;
};

// Transcribed from the controller's instruction list, not from the compiler's table.
constexpr Expected EXPECTED[] = {
    {"DRVID", 1, 0x14, 2},   {"DRVAD", 1, 0x12, 2},    {"DRVIM", 1, 0x15, 2},  {"DRVAM", 1, 0x13, 2},
    {"LINAD", 1, 0x00, 3},   {"LINAM", 1, 0x01, 3},    {"LINID", 1, 0x02, 3},  {"LINIM", 1, 0x03, 3},
    {"CWAD", 1, 0x04, 5},    {"CCWAD", 1, 0x05, 5},    {"CWAM", 1, 0x06, 5},   {"CCWAM", 1, 0x07, 5},
    {"CWID", 1, 0x08, 5},    {"CCWID", 1, 0x09, 5},    {"CWIM", 1, 0x10, 5},   {"CCWIM", 1, 0x11, 5},
    {"CWADP", 1, 0x24, 5},   {"CWIDP", 1, 0x28, 5},    {"CWAMP", 1, 0x26, 5},  {"CEAD", 1, 0x36, 5},
    {"CEAM", 1, 0x37, 5},    {"STOP", 1, 0x16, 1},     {"SPEED", 2, 0x00, 4},  {"SPEEDM", 2, 0x01, 4},
    {"CHSPEED", 2, 0x12, 3}, {"CHSPEEDM", 2, 0x13, 3}, {"SPSY", 2, 0x30, 3},   {"SPSYM", 2, 0x31, 3},
    {"ADJ", 2, 0x02, 2},     {"ADJM", 2, 0x03, 2},     {"PAUSE", 2, 0x04, 1},  {"ONESTEP", 2, 0x18, 0},
    {"DELAY", 2, 0x06, 1},   {"DELAYM", 2, 0x07, 1},   {"END", 2, 0x08, 0},    {"DISPLAY", 2, 0x10, 3},
    {"SETC", 2, 0x14, 0},    {"SETELL", 2, 0x20, 2},   {"SPHON", 2, 0x22, 2},  {"CALL", 2, 0x16, 1},
    {"RET", 2, 0x17, 0},     {"JMP", 3, 0x00, 1},      {"JMPM", 3, 0x01, 1},   {"JB", 3, 0x02, 2},
    {"JNB", 3, 0x03, 2},     {"JGD", 3, 0x04, 3},      {"JGM", 3, 0x05, 3},    {"JLD", 3, 0x06, 3},
    {"JLM", 3, 0x07, 3},     {"JED", 3, 0x08, 3},      {"JEM", 3, 0x09, 3},    {"JNED", 3, 0x10, 3},
    {"JNEM", 3, 0x11, 3},    {"LOOP", 3, 0x12, 2},     {"LOOPM", 3, 0x13, 2},  {"JPRO", 3, 0x20, 1},
    {"AND", 4, 0x00, 2},     {"OR", 4, 0x02, 2},       {"CPL", 4, 0x04, 1},    {"SETB", 4, 0x06, 1},
    {"CLRB", 4, 0x08, 1},    {"ADD", 5, 0x00, 2},      {"ADDM", 5, 0x01, 2},   {"SUB", 5, 0x02, 2},
    {"SUBM", 5, 0x03, 2},    {"FADD", 5, 0x20, 2},     {"FADDM", 5, 0x21, 2},  {"FSUB", 5, 0x22, 2},
    {"FSUBM", 5, 0x23, 2},   {"INC", 5, 0x04, 1},      {"DEC", 5, 0x06, 1},    {"CLR", 5, 0x08, 1},
    {"MUL", 5, 0x10, 2},     {"MULM", 5, 0x11, 2},     {"DIV", 5, 0x12, 2},    {"DIVM", 5, 0x13, 2},
    {"FMUL", 5, 0x30, 2},    {"FMULM", 5, 0x31, 2},    {"FDIV", 5, 0x32, 2},   {"FDIVM", 5, 0x33, 2},
    {"MOV", 6, 0x00, 2},     {"MOVM", 6, 0x01, 2},     {"FMOV", 6, 0x20, 2},   {"FMOVM", 6, 0x21, 2},
    {"SLD", 6, 0x02, 2},     {"SLM", 6, 0x03, 2},      {"LP", 6, 0x04, 2},     {"FLP", 6, 0x06, 2},
    {"MOVSY", 6, 0x11, 2},   {"SYLD", 6, 0x12, 2},     {"SYLM", 6, 0x13, 2},   {"SLP", 6, 0x16, 2},
    {"SLPM", 6, 0x17, 2},
};
static_assert(std::size(EXPECTED) == INSTRUCTION_COUNT);

TEST(CompilerInstructions, EveryMnemonicHasItsGroupCodeAndOperandCount) {
  for (const Expected& expected : EXPECTED) {
    SCOPED_TRACE(expected.mnemonic);
    const InstructionDesc* desc = FindInstruction(expected.mnemonic);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->group, expected.group);
    EXPECT_EQ(desc->code, expected.code);
    EXPECT_EQ(desc->fieldCount, expected.operands + 1);
  }
}

TEST(CompilerInstructions, TableHoldsExactlyTheseMnemonicsWithDistinctGroupAndCode) {
  std::set<std::string> expectedNames;
  for (const Expected& expected : EXPECTED) expectedNames.insert(expected.mnemonic);
  std::set<std::string> tableNames;
  std::set<std::pair<int, int>> groupCodes;
  for (int i = 0; i < INSTRUCTION_COUNT; ++i) {
    const InstructionEntry& entry = InstructionTable()[i];
    tableNames.insert(entry.mnemonic);
    groupCodes.insert({entry.desc.group, entry.desc.code});
  }
  EXPECT_EQ(tableNames, expectedNames);
  EXPECT_EQ(groupCodes.size(), static_cast<std::size_t>(INSTRUCTION_COUNT));
}

// Written in lower case in a source, every mnemonic is still found: its
// first operand "X" then fails as a type error, never as an unknown command.
TEST(CompilerInstructions, EveryMnemonicIsFoundThroughPreparationInLowerCase) {
  for (const Expected& expected : EXPECTED) {
    std::string lower = expected.mnemonic;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    const std::string prepared = PrepareLine(lower + " x");
    CLineCompiler compiler;
    const int result = compiler.CompileLine(prepared);
    SCOPED_TRACE(prepared);
    if (expected.operands == 0) {
      EXPECT_EQ(result, std::string(expected.mnemonic) == "END" ? RESULT_END : RESULT_OK);
    } else {
      EXPECT_EQ(result, TypeErrorResult(0));
    }
  }
}

// Operand columns, one letter per operand in source order: a axis 0..5,
// n number MIN..MAX, u number 0..MAX, t jump target 0..2000, f float (a
// number kind, never range-tested), r register, m M/F register, s S register
// (all 0..3024), b bit 0..99, x number or register 0..MAX.
struct OperandColumns {
  const char* mnemonic;
  const char* operands;
};

constexpr OperandColumns OPERAND_COLUMNS[] = {
    {"DRVID", "an"},     {"DRVAD", "an"},     {"DRVIM", "ar"},     {"DRVAM", "ar"},     {"LINAD", "ann"},
    {"LINAM", "arr"},    {"LINID", "ann"},    {"LINIM", "arr"},    {"CWAD", "unnnn"},   {"CCWAD", "unnnn"},
    {"CWAM", "urrrr"},   {"CCWAM", "urrrr"},  {"CWID", "unnnn"},   {"CCWID", "unnnn"},  {"CWIM", "urrrr"},
    {"CCWIM", "urrrr"},  {"CWADP", "unnnn"},  {"CWIDP", "unnnn"},  {"CWAMP", "urrrr"},  {"CEAD", "unnnn"},
    {"CEAM", "urrrr"},   {"STOP", "a"},       {"SPEED", "auuu"},   {"SPEEDM", "arrr"},  {"CHSPEED", "auu"},
    {"CHSPEEDM", "arr"}, {"SPSY", "uuu"},     {"SPSYM", "urr"},    {"ADJ", "an"},       {"ADJM", "ar"},
    {"PAUSE", "a"},      {"ONESTEP", ""},     {"DELAY", "u"},      {"DELAYM", "r"},     {"END", ""},
    {"DISPLAY", "uxu"},  {"SETC", ""},        {"SETELL", "uf"},    {"SPHON", "un"},     {"CALL", "u"},
    {"RET", ""},         {"JMP", "u"},        {"JMPM", "r"},       {"JB", "tb"},        {"JNB", "tb"},
    {"JGD", "trn"},      {"JGM", "trr"},      {"JLD", "trn"},      {"JLM", "trr"},      {"JED", "trn"},
    {"JEM", "trr"},      {"JNED", "trn"},     {"JNEM", "trr"},     {"LOOP", "tu"},      {"LOOPM", "tr"},
    {"JPRO", "u"},       {"AND", "bb"},       {"OR", "bb"},        {"CPL", "b"},        {"SETB", "b"},
    {"CLRB", "b"},       {"ADD", "mn"},       {"ADDM", "mr"},      {"SUB", "mn"},       {"SUBM", "mr"},
    {"FADD", "mf"},      {"FADDM", "mr"},     {"FSUB", "mf"},      {"FSUBM", "mr"},     {"INC", "m"},
    {"DEC", "m"},        {"CLR", "m"},        {"MUL", "mn"},       {"MULM", "mr"},      {"DIV", "mn"},
    {"DIVM", "mr"},      {"FMUL", "mf"},      {"FMULM", "mr"},     {"FDIV", "mf"},      {"FDIVM", "mr"},
    {"MOV", "mn"},       {"MOVM", "mr"},      {"FMOV", "mf"},      {"FMOVM", "mr"},     {"SLD", "sn"},
    {"SLM", "sr"},       {"LP", "mm"},        {"FLP", "mm"},       {"MOVSY", "mr"},     {"SYLD", "sn"},
    {"SYLM", "sr"},      {"SLP", "rr"},       {"SLPM", "rr"},
};
static_assert(std::size(OPERAND_COLUMNS) == INSTRUCTION_COUNT);

struct Column {
  char letter;
  std::int32_t kind;
  std::int32_t minValue;
  std::int32_t maxValue;
  bool rangeTested;
};

constexpr Column COLUMNS[] = {
    {'a', KIND_AXIS, 0, 5, true},           {'n', KIND_NUMBER, VALUE_MIN, VALUE_MAX, true},
    {'u', KIND_NUMBER, 0, VALUE_MAX, true}, {'t', KIND_NUMBER, 0, 2000, true},
    {'f', KIND_NUMBER, 0, 0, false},        {'r', KIND_REG, 0, 3024, true},
    {'m', KIND_MFREG, 0, 3024, true},       {'s', KIND_SREG, 0, 3024, true},
    {'b', KIND_BIT, 0, 99, true},           {'x', KIND_NUMBER_OR_REG, 0, VALUE_MAX, true},
};

TEST(CompilerInstructions, EveryOperandHasItsKindAndRange) {
  for (const OperandColumns& row : OPERAND_COLUMNS) {
    SCOPED_TRACE(row.mnemonic);
    const InstructionDesc* desc = FindInstruction(row.mnemonic);
    ASSERT_NE(desc, nullptr);
    const std::string operands = row.operands;
    ASSERT_EQ(desc->fieldCount, static_cast<int>(operands.size()) + 1);
    for (std::size_t k = 0; k < operands.size(); ++k) {
      SCOPED_TRACE(k);
      const Column* column = nullptr;
      for (const Column& candidate : COLUMNS) {
        if (candidate.letter == operands[k]) column = &candidate;
      }
      ASSERT_NE(column, nullptr);
      EXPECT_EQ(desc->kind[k], column->kind);
      // The float operands are the ones the range test passes over.
      EXPECT_EQ(TakesFloat(*desc, static_cast<int>(k)), !column->rangeTested);
      if (column->rangeTested) {
        EXPECT_EQ(desc->minValue[k], column->minValue);
        EXPECT_EQ(desc->maxValue[k], column->maxValue);
      }
    }
  }
}

TEST(CompilerInstructions, LookupComparesWholeMnemonicsExactly) {
  struct Case {
    const char* text;
    const char* sameAs;  // nullptr: not an instruction
  };
  const Case cases[] = {
      {"MOV", "MOV"},   {"MOVSY", "MOVSY"}, {"LP", "LP"},  {"FLP", "FLP"}, {"MOVS", nullptr},
      {"MO", nullptr},  {"MOVSYX", nullptr}, {"mov", nullptr}, {"", nullptr}, {"END ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const InstructionDesc* desc = FindInstruction(c.text);
    if (!c.sameAs) {
      EXPECT_EQ(desc, nullptr);
      continue;
    }
    ASSERT_NE(desc, nullptr);
    for (const Expected& expected : EXPECTED) {
      if (std::string(expected.mnemonic) == c.sameAs) {
        EXPECT_EQ(desc->group, expected.group);
        EXPECT_EQ(desc->code, expected.code);
      }
    }
  }
}

}  // namespace
}  // namespace velkor
