#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "compiler/Disassembler.h"
#include "compiler/Instructions.h"
#include "compiler/LineScanner.h"
#include "compiler/Translate.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::Hex;
using test::ReadFileBytes;
using test::TempDir;

const std::string HEADER = "This is VKR200S.qzo!";

std::string Bytes(const char* hex) {
  const std::vector<std::uint8_t> bytes = Hex(hex);
  return std::string(bytes.begin(), bytes.end());
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Operand text for one operand of the table: `pick` chooses, from 0 to 1,
// where in the range the number lies and which accepted letter is written.
class OperandMaker {
 public:
  explicit OperandMaker(unsigned seed) : m_random(seed) {}

  std::string Make(const InstructionDesc& desc, int k, int variant) {
    if (TakesFloat(desc, k)) return FloatText(variant);
    const std::int32_t kind = desc.kind[k];
    const std::int64_t number = Number(desc.minValue[k], desc.maxValue[k], variant);
    const std::string letters = LettersOf(kind);
    const bool writeNumber = letters.empty() || (kind == KIND_NUMBER_OR_REG && variant % 2 == 0);
    if (writeNumber) return std::to_string(number);
    return letters[static_cast<std::size_t>(variant) % letters.size()] + std::to_string(number);
  }

 private:
  static std::string LettersOf(std::int32_t kind) {
    switch (kind) {
      case KIND_SREG: return "S";
      case KIND_MFREG: return "MF";
      case KIND_BIT: return "BIJO";
      case KIND_REG:
      case KIND_NUMBER_OR_REG: return "MFS";
      default: return "";
    }
  }

  // Variant 0: the lowest value, 1: the highest, others: anywhere between.
  std::int64_t Number(std::int64_t low, std::int64_t high, int variant) {
    if (variant == 0) return low;
    if (variant == 1) return high;
    return std::uniform_int_distribution<std::int64_t>(low, high)(m_random);
  }

  std::string FloatText(int variant) {
    static const char* const EDGES[] = {"0", "-3.4028234E38", "1E-45", "0.1", "2D3", "-0", "1E39"};
    if (variant < static_cast<int>(std::size(EDGES))) return EDGES[variant];
    char text[64];
    const double value = std::uniform_real_distribution<double>(-1e6, 1e6)(m_random);
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
  }

  std::mt19937 m_random;
};

class DisassemblerRoundTrip : public ::testing::Test {
 protected:
  // Compiles `source` and returns the object file's bytes.
  std::string Compile(const std::string& source, int expectedResult) {
    const std::string target = m_dir.File("out.qzo");
    const CompileOutcome outcome = CompileProgram(source, target);
    EXPECT_EQ(outcome.result, expectedResult) << outcome.message;
    return ReadFileBytes(target);
  }

  // Compiles `source`, disassembles the file, compiles the text again and
  // expects the same bytes.
  void ExpectRoundTrip(const std::string& source, int expectedResult) {
    const std::string object = Compile(source, expectedResult);
    const Disassembly text = DisassembleObjectFile(object);
    ASSERT_TRUE(text.Reproducible()) << Join(text.lines);
    EXPECT_EQ(Compile(Join(text.lines), expectedResult), object) << Join(text.lines);
  }

  TempDir m_dir;
};

TEST_F(DisassemblerRoundTrip, ProgramsWithEveryInstructionCompileBackToTheSameBytes) {
  OperandMaker maker(20261217);
  for (int variant = 0; variant < 12; ++variant) {
    SCOPED_TRACE(variant);
    std::vector<std::string> lines;
    for (int i = 0; i < INSTRUCTION_COUNT; ++i) {
      const InstructionEntry& entry = InstructionTable()[i];
      if (std::string_view(entry.mnemonic) == "END") continue;
      std::string line = entry.mnemonic;
      for (int k = 0; k < entry.desc.fieldCount - 1; ++k) {
        line += (k == 0 ? " " : ",") + maker.Make(entry.desc, k, variant);
      }
      lines.push_back(line);
    }
    ExpectRoundTrip(Join(lines) + "END\r\n", RESULT_END);
    // A compile that stopped without END leaves a file that comes back too.
    ExpectRoundTrip(Join(lines), RESULT_OK);
  }
}

TEST_F(DisassemblerRoundTrip, JumpsComeBackAsTheLineNumbersTheirLabelsStoodFor) {
  const std::string object = Compile("; counts to ten\r\nTOP: INC M1\r\n\r\nJLD TOP,M1,10\r\nJMP DONE\r\nDONE: END\r\n", RESULT_END);
  const Disassembly text = DisassembleObjectFile(object);
  EXPECT_EQ(text.lines, (std::vector<std::string>{"INC M1", "JLD 1,M1,10", "JMP 4", "END"}));
  EXPECT_TRUE(text.Reproducible());
  EXPECT_EQ(Compile(Join(text.lines), RESULT_END), object);
}

TEST(Disassembler, EveryFloatButNanReadsBackToItsBits) {
  std::vector<std::uint32_t> patterns = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00800000, 0x7F7FFFFF,
                                         0xFF7FFFFF, 0x7F800000, 0xFF800000, 0x3FA00000, 0x3DCCCCCD, 0x4CBEBC20};
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) patterns.push_back(static_cast<std::uint32_t>(random()));
  CLineCompiler compiler;
  std::uint8_t record[16] = {0x06, 0x20, 0, 0, 0, 0, 0, 0xCB};
  for (std::uint32_t bits : patterns) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    for (int b = 0; b < 4; ++b) record[8 + b] = static_cast<std::uint8_t>(bits >> (24 - 8 * b));
    const std::optional<std::string> text = DisassembleRecord(record);
    if (std::isnan(value)) {
      EXPECT_FALSE(text.has_value()) << std::hex << bits;
      continue;
    }
    ASSERT_TRUE(text.has_value()) << std::hex << bits;
    ASSERT_EQ(compiler.CompileLine(*text), RESULT_OK) << *text;
    ASSERT_EQ(std::memcmp(compiler.Record().data(), record, sizeof record), 0) << std::hex << bits << " " << *text;
  }
}

TEST(Disassembler, PrintsOperandsInTheInstructionSetsOwnSyntax) {
  const struct {
    const char* record;
    const char* line;
  } cases[] = {
      {"06 01 00 00 00 00 00 FA 00 00 03 ED 00 00 00 00", "MOVM F50,S5"},
      {"03 02 00 00 00 00 07 D0 00 00 00 93 00 00 00 00", "JB 2000,J99"},
      {"04 00 00 00 00 00 00 0F 00 00 00 10 00 00 00 00", "AND B15,I0"},
      {"02 10 00 00 00 00 00 01 80 00 03 E0 00 00 00 02", "DISPLAY 1,S2147483640,2"},
      {"02 20 00 00 00 00 00 03 3D CC CC CD 00 00 00 00", "SETELL 3,0.1"},
      {"06 20 00 00 00 00 00 00 4E 6E 6B 28 00 00 00 00", "FMOV M0,1E+09"},
      {"01 06 00 00 00 00 00 05 00 00 00 01 00 00 03 F2", "CWAM 5,M1,S10,M0,M0"},
      {"02 02 00 05 FF FF FF FF 00 00 00 00 00 00 00 00", "ADJ 5,-1"},
      {"02 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "ONESTEP"},
  };
  for (const auto& c : cases) {
    const std::string record = Bytes(c.record);
    EXPECT_EQ(DisassembleRecord(reinterpret_cast<const std::uint8_t*>(record.data())).value_or("(none)"), c.line);
  }
}

TEST(Disassembler, RecordsNoLineReproducesAreRefused) {
  const char* const records[] = {
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",  // no group 0
      "06 07 00 00 00 00 00 01 00 00 00 01 00 00 00 00",  // no MOV-group code 7
      "06 00 01 00 00 00 00 0A 00 00 00 64 00 00 00 00",  // byte 2 is always 0
      "06 00 00 01 00 00 00 0A 00 00 00 64 00 00 00 00",  // MOV has no axis
      "01 14 00 06 00 00 00 01 00 00 00 00 00 00 00 00",  // axis 6
      "06 00 00 00 00 00 00 0A 00 00 00 64 00 00 00 01",  // MOV leaves slot 3 empty
      "06 00 00 00 00 00 00 0A 7F FF FF FF 00 00 00 00",  // above VALUE_MAX
      "06 01 00 00 00 00 00 01 00 00 13 88 00 00 00 00",  // 5000 is no register
      "06 00 00 00 00 00 0C 99 00 00 00 01 00 00 00 00",  // 3225: past F3024
      "03 02 00 00 00 00 07 D1 00 00 00 01 00 00 00 00",  // jump target 2001
      "06 20 00 00 00 00 00 CB 7F C0 00 00 00 00 00 00",  // NaN
      "02 08 00 00 00 00 00 05 00 00 00 00 00 00 00 00",  // END with an operand
  };
  for (const char* hex : records) {
    const std::string record = Bytes(hex);
    EXPECT_FALSE(DisassembleRecord(reinterpret_cast<const std::uint8_t*>(record.data())).has_value()) << hex;
  }
}

TEST(Disassembler, PiecesThatNoTextReproducesBecomeCommentsWithTheirBytes) {
  const std::string mov = Bytes("06 00 00 00 00 00 00 0A 00 00 00 64 00 00 00 00");
  const std::string zero16(16, '\0');
  const std::string endRecord = Bytes("02 08") + std::string(22, '\0');
  const struct {
    std::string body;
    std::vector<std::string> lines;
    int unknown;
  } cases[] = {
      {mov + zero16 + Bytes("01 02 03"),
       {"MOV M10,100", "; unknown record: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "; unknown record: 01 02 03"},
       2},
      {endRecord + mov, {"END", "; unknown record: 06 00 00 00 00 00 00 0A 00 00 00 64 00 00 00 00"}, 1},
      {endRecord.substr(0, 16), {"END", "; the END record lacks its last 8 zero bytes"}, 1},
      {endRecord.substr(0, 20) + "\x01\x02\x03\x04",
       {"END", "; the END record lacks its last 8 zero bytes", "; unknown record: 00 00 00 00 01 02 03 04"},
       2},
      {mov + endRecord, {"MOV M10,100", "END"}, 0},
      {"", {}, 0},
  };
  for (const auto& c : cases) {
    const Disassembly text = DisassembleObjectFile(HEADER + c.body);
    EXPECT_TRUE(text.isObjectFile);
    EXPECT_EQ(text.lines, c.lines);
    EXPECT_EQ(text.unknownPieces, c.unknown);
    EXPECT_EQ(text.Reproducible(), c.unknown == 0);
  }
}

TEST(Disassembler, TellsAnObjectFileByItsHeader) {
  EXPECT_FALSE(DisassembleObjectFile("").isObjectFile);
  EXPECT_FALSE(DisassembleObjectFile("This is VKR200S.qzo").isObjectFile);
  EXPECT_FALSE(DisassembleObjectFile("This is Par.dat for VKR200S. By QEN.\r\n").isObjectFile);
  EXPECT_FALSE(DisassembleObjectFile("this is VKR200S.qzo!").isObjectFile);
  EXPECT_TRUE(DisassembleObjectFile(HEADER).isObjectFile);
}

TEST(Disassembler, MoreLinesThanTheCompilerTakesAreNotReproducible) {
  std::string body;
  for (int i = 0; i <= MAX_PROGRAM_LINES; ++i) body += Bytes("05 04 00 00 00 00 00 01 00 00 00 00 00 00 00 00");
  const Disassembly text = DisassembleObjectFile(HEADER + body);
  EXPECT_TRUE(text.tooLong);
  EXPECT_FALSE(text.Reproducible());
  EXPECT_FALSE(DisassembleObjectFile(HEADER + body.substr(16)).tooLong);
}

TEST(Disassembler, FindsTheEndRecordOnlyWhereACompileLeavesIt) {
  const std::string mov = Bytes("06 00 00 00 00 00 00 0A 00 00 00 64 00 00 00 00");
  const std::string endRecord = Bytes("02 08") + std::string(22, '\0');
  EXPECT_TRUE(HasEndRecord(HEADER + endRecord));
  EXPECT_TRUE(HasEndRecord(HEADER + mov + endRecord));
  EXPECT_FALSE(HasEndRecord(HEADER));
  EXPECT_FALSE(HasEndRecord(HEADER + mov));
  EXPECT_FALSE(HasEndRecord(HEADER + endRecord.substr(0, 16)));
  EXPECT_FALSE(HasEndRecord(HEADER + mov.substr(0, 8) + endRecord));
  EXPECT_FALSE(HasEndRecord(HEADER + endRecord.substr(0, 23) + "\x01"));
}

}  // namespace
}  // namespace velkor
