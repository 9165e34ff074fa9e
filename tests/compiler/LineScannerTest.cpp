/*
 * Pins the encoding of a single source line, from raw text to record bytes. PrepareLine cuts
 * comments and upper-cases, CompileLine turns a prepared line into a result code and a working
 * record, and ReadInteger and ReadFloat settle how operand digits are understood. The tests are
 * driven by tables, and the table of example records is used twice: once to compare the encoded
 * bytes, and once to send those bytes through DisassembleRecord and back through the compiler.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "compiler/Disassembler.h"
#include "compiler/LineScanner.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::Hex;

// Copies the bytes into a vector so that they compare directly with what Hex returns. The count
// must not exceed the length of the record.
std::vector<std::uint8_t> FirstBytes(const WorkingRecord& record, std::size_t count) {
  return std::vector<std::uint8_t>(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(count));
}

struct RecordCase {
  const char* line;
  int result;
  // Null for a refused line, where just the result code is compared.
  const char* record;  // bytes 0..15
};

// Operands fill four-byte slots from byte 4 on, high byte first, except a leading axis number,
// which sits in byte 3. "DRVID 2,-5000" thus has 02 in byte 3 and FF FF EC 78 in bytes 4 to 7. A
// register letter adds an offset to its number: F3 is 200 + 3, hex CB; I3 is 16 + 3, hex 13; O2 is
// 32 + 2, hex 22. CWAD has five operands, of which three fit into these sixteen bytes.
const RecordCase RECORD_CASES[] = {
    {"MOV M10,100", RESULT_OK, "06 00 00 00 00 00 00 0A 00 00 00 64 00 00 00 00"},
    {"DRVID 2,-5000", RESULT_OK, "01 14 00 02 FF FF EC 78 00 00 00 00 00 00 00 00"},
    {"FMOV F3,1.25", RESULT_OK, "06 20 00 00 00 00 00 CB 3F A0 00 00 00 00 00 00"},
    {"JB 7,I3", RESULT_OK, "03 02 00 00 00 00 00 07 00 00 00 13 00 00 00 00"},
    {"SETB O2", RESULT_OK, "04 06 00 00 00 00 00 22 00 00 00 00 00 00 00 00"},
    {"MOVM M1,S5", RESULT_OK, "06 01 00 00 00 00 00 01 00 00 03 ED 00 00 00 00"},
    {"SPEED 1,100,2000,50", RESULT_OK, "02 00 00 01 00 00 00 64 00 00 07 D0 00 00 00 32"},
    {"CWAD 1000,10,20,30,40", RESULT_OK, "01 04 00 00 00 00 03 E8 00 00 00 0A 00 00 00 14"},
    {"END", RESULT_END, "02 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    // Letter offsets: J adds 48, S adds 1000 to the number as written.
    {"JNB 2000,J99", RESULT_OK, "03 03 00 00 00 00 07 D0 00 00 00 93 00 00 00 00"},
    {"SLD S3024,-1", RESULT_OK, "06 02 00 00 00 00 0F B8 FF FF FF FF 00 00 00 00"},
    {"AND B0,F0", TypeErrorResult(1), nullptr},
    {"ADDM F3024,M0", RESULT_OK, "05 01 00 00 00 00 0C 98 00 00 00 00 00 00 00 00"},
    // Only DISPLAY lets a register number grow until the offset wraps.
    {"DISPLAY 1,S2147483640,2", RESULT_OK, "02 10 00 00 00 00 00 01 80 00 03 E0 00 00 00 02"},
    {"DISPLAY 1,2147483640,2", RESULT_OK, "02 10 00 00 00 00 00 01 7F FF FF F8 00 00 00 02"},
    {"SETELL 3,0.1", RESULT_OK, "02 20 00 00 00 00 00 03 3D CC CC CD 00 00 00 00"},
    {"FDIV M0,-2", RESULT_OK, "05 32 00 00 00 00 00 00 C0 00 00 00 00 00 00 00"},
    // The axis goes to byte 3 and takes no slot; ADJ takes any signed amount.
    {"ADJ 5,-1", RESULT_OK, "02 02 00 05 FF FF FF FF 00 00 00 00 00 00 00 00"},
    {"ADJM 4,S3024", RESULT_OK, "02 03 00 04 00 00 0F B8 00 00 00 00 00 00 00 00"},
    {"LINIM 3,M1,F2", RESULT_OK, "01 03 00 03 00 00 00 01 00 00 00 CA 00 00 00 00"},
    {"RET", RESULT_OK, "02 17 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    // Operands padded by runs of blanks longer than eight.
    {"MOV            M10,        100         ", RESULT_OK, "06 00 00 00 00 00 00 0A 00 00 00 64 00 00 00 00"},
};

TEST(CompilerLineScanner, EncodesExampleLinesByteForByte) {
  // One compiler takes all the rows in turn, so a byte left over from an earlier line would show
  // up in a later record.
  CLineCompiler compiler;
  for (const RecordCase& c : RECORD_CASES) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(compiler.CompileLine(c.line), c.result);
    if (c.record) {
      EXPECT_EQ(FirstBytes(compiler.Record(), FILE_RECORD_SIZE), Hex(c.record));
    }
  }
}

TEST(CompilerLineScanner, EndAndFiveOperandInstructionsFillTheWholeWorkingRecord) {
  CLineCompiler compiler;
  ASSERT_EQ(compiler.CompileLine("CWAD 1000,10,20,30,40"), RESULT_OK);
  // Operands 30 and 40 appear here as 1E and 28 in bytes 16 to 23, past the part that the example
  // table compares.
  EXPECT_EQ(FirstBytes(compiler.Record(), WORKING_RECORD_SIZE),
            Hex("01 04 00 00 00 00 03 E8 00 00 00 0A 00 00 00 14 00 00 00 1E 00 00 00 28"));
  // A line after a five-operand one must not inherit its slots 4 and 5.
  ASSERT_EQ(compiler.CompileLine("END 5"), RESULT_END);
  EXPECT_EQ(FirstBytes(compiler.Record(), WORKING_RECORD_SIZE),
            Hex("02 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
}

struct ResultCase {
  const char* line;
  // Operand positions in the result codes count from zero, so TypeErrorResult(1) is about the
  // second operand.
  int result;
};

// An empty field before the last operand is a missing operand, but one comma after the last
// operand does no harm. Integer operands end at 2147483640 in either direction, a little short of
// the 32-bit limits, and registers M at 3024. The range test sees the number after its exponent is
// applied: M1E3 is register 1000 and passes, M1E4 is 10000 and fails. Text after the mnemonic of
// END or RET is ignored if a blank separates it, whereas "END,5" is one unknown word.
const ResultCase RESULT_CASES[] = {
    {"MOV  M1 , 5", RESULT_OK},
    {"MOV M1,\t5\t", RESULT_OK},
    {"MOV", RESULT_MISSING_OPERAND},
    {"MOV M1", RESULT_MISSING_OPERAND},
    {"MOV M1,", RESULT_MISSING_OPERAND},
    {"MOV ,5", RESULT_MISSING_OPERAND},
    {"SPEED 1,100,2000", RESULT_MISSING_OPERAND},
    {"CWAD 1,2,3,4", RESULT_MISSING_OPERAND},
    {"MOV M1,5,6", RESULT_EXTRA_OPERAND},
    {"MOV X1,5,6", RESULT_EXTRA_OPERAND},  // replaces the type error of operand 1
    {"MOV M3025,5,6", RESULT_EXTRA_OPERAND},
    {"CWAD 1,2,3,4,5,6", RESULT_EXTRA_OPERAND},
    {"CWAD 1,2,3,4,5,6,7,8", RESULT_EXTRA_OPERAND},
    {"MOV M1,5,", RESULT_OK},
    {"CWAD 1,2,3,4,5,", RESULT_OK},
    {"MOV X1,5", TypeErrorResult(0)},
    {"MOV S1,5", TypeErrorResult(0)},
    {"MOV M,5", TypeErrorResult(0)},
    {"MOV MM5,5", TypeErrorResult(0)},
    {"MOV M-5,5", TypeErrorResult(0)},
    {"MOV M.5,5", TypeErrorResult(0)},
    {"MOV 1,5", TypeErrorResult(0)},
    {"MOV M1,+5", TypeErrorResult(1)},
    {"MOV M1,.5", TypeErrorResult(1)},
    {"MOV M1,M2", TypeErrorResult(1)},
    {"MOV M1,0.9", RESULT_OK},
    {"MOV M1,5ABC", RESULT_OK},
    {"MOV M1,-", RESULT_OK},
    {"MOV M3025,5", RangeErrorResult(0)},
    {"MOV M3024,5", RESULT_OK},
    {"MOV M1E3,5", RESULT_OK},
    {"MOV M1E4,5", RangeErrorResult(0)},
    {"MOV M0,-2147483640", RESULT_OK},
    {"MOV M0,-2147483641", RangeErrorResult(1)},
    {"MOV M0,2147483640", RESULT_OK},
    {"MOV M0,2147483641", RangeErrorResult(1)},
    {"MOV M0,99999999999", RangeErrorResult(1)},
    {"DRVID 5,1", RESULT_OK},
    {"DRVID 6,100", RangeErrorResult(0)},
    {"DRVID 256,100", RangeErrorResult(0)},
    {"DRVID -1,100", RangeErrorResult(0)},
    {"DRVID M1,100", TypeErrorResult(0)},
    {"JB 2000,B99", RESULT_OK},
    {"JB 2001,B99", RangeErrorResult(0)},
    {"JB 10,B100", RangeErrorResult(1)},
    {"JB 10,M1", TypeErrorResult(1)},
    {"JB 10,O99", RESULT_OK},
    {"JMP 2147483640", RESULT_OK},
    {"JMP -1", RangeErrorResult(0)},
    {"FMOV M1,1.5", RESULT_OK},
    {"FMOV M1,M2", TypeErrorResult(1)},
    {"FMOV M1,1E39", RESULT_OK},  // no range test on a float operand
    {"SETELL 1,-5", RESULT_OK},
    {"SLD M1,5", TypeErrorResult(0)},
    {"LP M1,S2", TypeErrorResult(1)},
    {"SLP S1,M2", RESULT_OK},
    {"DISPLAY 1,2147483641,0", RangeErrorResult(1)},
    {"DISPLAY 1,-1,0", RangeErrorResult(1)},
    {"LINAD 1,2,X", TypeErrorResult(2)},
    {"LINAD 1,2,2147483641", RangeErrorResult(2)},
    {"CWAD 1,2,3,X,5", TypeErrorResult(3)},
    {"CWAD 1,2,3,-2147483641,5", RangeErrorResult(3)},
    {"CWAD 1,2,3,4,X", TypeErrorResult(4)},
    {"CWAM 1,M2,M3,M4,M3025", RangeErrorResult(4)},
    {"ADJ 1,2147483640", RESULT_OK},
    {"ADJM 1,M3025", RangeErrorResult(1)},
    {"ADJM 1,5", TypeErrorResult(1)},
    {"END 5", RESULT_END},
    {"END,5", RESULT_BAD_COMMAND},
    {"RET X,Y,Z", RESULT_OK},
    {"MOV\tM1,5", RESULT_BAD_COMMAND},  // a tab does not end the mnemonic
    {"MOVS M1,5", RESULT_BAD_COMMAND},
    {"mov M1,5", RESULT_BAD_COMMAND},
    {"", RESULT_BAD_COMMAND},
};

TEST(CompilerLineScanner, ChecksOperandsInOrderWithTheirResultCodes) {
  for (const ResultCase& c : RESULT_CASES) {
    // A new compiler for each row keeps a verdict from depending on the line before it.
    CLineCompiler compiler;
    EXPECT_EQ(compiler.CompileLine(c.line), c.result) << c.line;
  }
}

TEST(CompilerLineScanner, NumbersAreReadAsWrittenAndTruncated) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Reading stops at the first character that cannot continue the number, and D works as an
  // exponent mark like E. The exponent applies before the fraction is dropped towards zero:
  // "25E-1" is 2.5 and gives 2. A value outside 32 bits gives INT32_MIN whatever its sign, so
  // 2147483648 turns negative. Leading zeros do not count towards the size of a number.
  const Case cases[] = {
      {"5ABC", 5},       {"2D3", 2000},         {"2E3", 2000},        {"2E", 2},
      {"2E+", 2},        {"25E-1", 2},          {"1.5E1X", 15},       {"007", 7},
      {"1.9", 1},        {"-1.9", -1},          {"0.9", 0},           {"5.", 5},
      {"-", 0},          {"-A", 0},             {"0X10", 0},          {"INF", 0},
      {"-.5", 0},        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN}, {"1E10", INT32_MIN}, {"1E99999999", INT32_MIN}, {"1E-99999999", 0},
      {"-0", 0},         {"12,3", 12},          {"999999999999999999", INT32_MIN},
      {"0000000000000000000042", 42},           {"-0000000000000000002147483648", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadInteger(c.text), c.value) << c.text;
}

TEST(CompilerLineScanner, FloatOperandsAreSinglePrecisionBits) {
  struct Case {
    const char* text;
    std::uint32_t bits;
  };
  // Single precision holds 24 significant bits, so 16777217 rounds to 16777216, hex 4B800000. 1E39
  // is beyond the largest float and becomes infinity.
  const Case cases[] = {
      {"1.25", 0x3FA00000u}, {"0.1", 0x3DCCCCCDu}, {"-2", 0xC0000000u}, {"2D-1", 0x3E4CCCCDu},
      {"5ABC", 0x40A00000u}, {"-", 0x00000000u},   {"1E39", 0x7F800000u}, {"3.4028235E38", 0x7F7FFFFFu},
      {"-.5", 0xBF000000u},  {"16777217", 0x4B800000u},
  };
  for (const Case& c : cases) {
    const float value = ReadFloat(c.text);
    std::uint32_t bits;
    // Comparing bits rather than values also tells 0 from -0, which == treats as equal.
    std::memcpy(&bits, &value, sizeof bits);
    EXPECT_EQ(bits, c.bits) << c.text;
  }
}

TEST(CompilerLineScanner, PreparationUpperCasesTrimsAndCutsTheFirstMarkOfTheOrder) {
  struct Case {
    std::string source;
    std::string prepared;
  };
  // The apostrophe outranks ";", which outranks A3 BB, which outranks A1 AF. "MOV M1,5 ; a ' b" is
  // therefore cut at the apostrophe although the ";" comes earlier, and "; A" remains as text.
  // White space is trimmed at the end left by the cut too.
  const Case cases[] = {
      {"mov m1,5", "MOV M1,5"},
      {" \t\v\fMOV M1,5 \t\r", "MOV M1,5"},
      {"MOV M1,5 ' note", "MOV M1,5"},
      {"MOV M1,5 ; note", "MOV M1,5"},
      // Only the first mark of the order counts, wherever the others stand.
      {"MOV M1,5 ; a ' b", "MOV M1,5 ; A"},
      {"MOV M1,5\xA3\xBBnote", "MOV M1,5"},
      {"MOV M1,5 \xA1\xAEnote", "MOV M1,5"},
      {"MOV M1,5 \xA1\xAFnote", "MOV M1,5"},
      {"a \xA1\xAF b \xA3\xBB c", "A \xA1\xAF B"},
      {"a ; b \xA3\xBB c", "A"},
      // A trail byte is never upper-cased: 0x81 0x61 is one character.
      {"\x81\x61z", "\x81\x61Z"},
      // A3 BB straddling two characters is no full-width semicolon.
      {"x\xB0\xA3\xBB\x41", "X\xB0\xA3\xBB\x41"},
      {"   ; only a comment", ""},
      {"\xA3\xBB", ""},
      {"", ""},
      {"MOV\x81", "MOV\x81"},
      // Runs of blanks of eight and more, mixed with other white space.
      {"\t                mov m1,5         \t        \r", "MOV M1,5"},
      {"        x        ", "X"},
      {"         \t       ", ""},
      // Runs longer than the thirty-two bytes passed over at once.
      {std::string(37, ' ') + "\t  mov m1,5" + std::string(41, ' '), "MOV M1,5"},
      {std::string(64, ' ') + "x", "X"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrepareLine(c.source), c.prepared) << c.source;
}

// The disassembler reads every example record back into a line that the
// compiler turns into the same bytes.
TEST(CompilerLineScanner, ExampleRecordsDisassembleToLinesThatEncodeTheSameBytes) {
  CLineCompiler compiler;
  for (const RecordCase& c : RECORD_CASES) {
    if (!c.record) continue;
    SCOPED_TRACE(c.line);
    const std::vector<std::uint8_t> record = Hex(c.record);
    // The disassembler gets a bare pointer without a length, so each row with a record has to
    // spell out all sixteen bytes.
    const std::optional<std::string> text = DisassembleRecord(record.data());
    ASSERT_TRUE(text.has_value());
    // The text may differ from the row's own line as long as it encodes alike. For CWAD it still
    // needs five operands, although the last two are not in the record, or the result would be a
    // missing operand.
    ASSERT_EQ(compiler.CompileLine(*text), c.result) << *text;
    EXPECT_EQ(FirstBytes(compiler.Record(), FILE_RECORD_SIZE), record) << *text;
  }
}

}  // namespace
}  // namespace velkor
