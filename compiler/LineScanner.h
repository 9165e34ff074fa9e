#pragma once
// One program line: how a source line is prepared, how a program line is
// checked against the instruction table and encoded into its record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Gbk.h"

namespace velkor {

// IsGbkCharStart, answered on the spot in the common case: no lead byte
// stands right before `pos`.
inline bool IsCharStart(std::string_view text, std::size_t known, std::size_t pos) {
  return pos == known || !IsGbkLeadByte(static_cast<unsigned char>(text[pos - 1])) || IsGbkCharStart(text, known, pos);
}

// Where the run of ASCII spaces at `pos` ends (`pos` itself when none stands
// there). Wide layouts pad an operand to the line's end with hundreds of
// them, so the run is passed over a block at a time.
std::size_t SkipSpaces(std::string_view text, std::size_t pos);

// Result codes of CompileLine. Type and range errors of operand k (0-based)
// are 10k + 20 and 10k + 21.
enum CompileResult : int {
  RESULT_OK = 0,
  RESULT_BAD_COMMAND = 1,
  RESULT_MISSING_OPERAND = 85,
  RESULT_EXTRA_OPERAND = 86,
  RESULT_END = 136,
};
constexpr int TypeErrorResult(int operand) { return 10 * operand + 20; }
constexpr int RangeErrorResult(int operand) { return 10 * operand + 21; }

// The working record: group, code, 0, axis, then five 32-bit slots, most
// significant byte first. Files keep the first 16 bytes except for END.
constexpr std::size_t WORKING_RECORD_SIZE = 24;
constexpr std::size_t FILE_RECORD_SIZE = 16;
using WorkingRecord = std::array<std::uint8_t, WORKING_RECORD_SIZE>;

// Space, tab, LF, VT, FF and CR.
inline bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// ASCII letters to upper case (never a trail byte), leading white space off,
// the comment cut off, trailing white space off. An empty result means the
// source line is not a program line.
std::string PrepareLine(std::string_view sourceLine);

// The program line rule, the one every count of program lines rests on:
// whether PrepareLine leaves anything of `sourceLine` (one source line
// without its LF; a CR before it is white space and changes nothing).
bool IsProgramLine(std::string_view sourceLine);

// Where PrepareLine's result starts in `sourceLine`: its bytes map one to one
// onto the source from there (preparation only upper-cases ASCII letters).
std::size_t ProgramTextBegin(std::string_view sourceLine);

// Where the comment that preparation cuts off starts (its mark), npos when
// the line has none.
std::size_t CommentStart(std::string_view sourceLine);

// The program lines of a whole text in order: its source lines split at
// each LF (a CR before it dropped), prepared as PrepareLine does, the empty
// results left out. The ASCII comment marks are looked up once across the
// whole text rather than in every line, and a line that is all comment is
// passed over without a copy: a commented source costs little more than
// finding its line ends.
class CSourceLineReader {
 public:
  explicit CSourceLineReader(std::string_view source) : m_source(source) {}
  // False at the end of the text; else `prepared` holds the next program line.
  bool Next(std::string& prepared);
  // The 1-based source line of the last line Next returned.
  int SourceLine() const { return m_sourceLine; }

 private:
  // Where the next byte of one value stands. Lines are read forward, so one
  // answer serves every line up to it.
  struct ByteSearch {
    char byte;
    std::size_t found = 0;  // at or after every position asked since the search
    bool searched = false;
  };
  // The first `search.byte` at or after `from`, or the text's size.
  std::size_t Find(ByteSearch& search, std::size_t from);
  std::string Prepare(std::size_t begin, std::size_t end);
  // Whether the line holds nothing but white space and a comment that opens
  // with ";" and holds no apostrophe: the common commented line, told apart
  // without preparing it.
  bool IsPlainComment(std::size_t begin, std::size_t end);

  std::string_view m_source;
  std::size_t m_pos = 0;
  int m_sourceLine = 0;
  ByteSearch m_apostrophe{'\''};
  ByteSearch m_semicolon{';'};
};

// The controller's number reading: the longest leading part of the form
// [-]digits[.[digits]][(E|D)[+|-]digits] (or [-].digits, as C reads it); the
// rest is ignored ("5ABC" reads 5, "0X10" reads 0) and text without such a
// part reads 0. Integers truncate toward zero; anything outside the
// 32-bit signed range reads INT32_MIN, which every range of the table rejects.
std::int32_t ReadInteger(std::string_view text);
// The same form read as the nearest single-precision value.
float ReadFloat(std::string_view text);

struct InstructionDesc;

// What the checks made of one operand field, ready for encoding.
enum OperandForm { FORM_AXIS, FORM_NUMBER, FORM_FLOAT, FORM_REGISTER, FORM_BIT };
struct ScannedOperand {
  OperandForm form = FORM_NUMBER;
  // The integer (two's complement), the float's bits, or the number after a
  // register or bit letter plus the letter's offset (modulo 2^32).
  std::uint32_t value = 0;
};

// A program line cut into its mnemonic and operand fields as CompileLine
// cuts it: the mnemonic ends at the first space (a tab is no separator), the
// rest splits at commas at most six times, each field trimmed of white
// space; fields the text does not supply are empty. Views into the line.
constexpr int MAX_FIELDS = 6;
struct LineFields {
  std::string_view mnemonic;
  std::string_view fields[MAX_FIELDS];
};
LineFields SplitFields(std::string_view line);

// Whether field `field` of `split` is text after the last operand `desc`
// takes: RESULT_EXTRA_OPERAND. Text after an instruction without operands is
// ignored, never extra.
bool IsExtraOperand(const InstructionDesc& desc, int field, const LineFields& split);

// Checks operand field `field` against operand `k` (0-based) of `desc`:
// RESULT_OK with `operand` filled, RESULT_MISSING_OPERAND, or the operand's
// type or range error.
int ScanOperand(const InstructionDesc& desc, int k, std::string_view field, ScannedOperand& operand);

// Whether an operand of `kind` takes a number, and the letters of `form`
// (FORM_REGISTER or FORM_BIT) it takes, in the manual's order ("MFS", "BIJO").
bool AcceptsNumber(std::int32_t kind);
std::string AcceptedLetters(std::int32_t kind, OperandForm form);

class CLineCompiler {
 public:
  // Checks one program line (prepared, labels substituted) and, for
  // RESULT_OK and RESULT_END, leaves its record in Record(). On any other
  // result the record keeps the previous line's bytes.
  int CompileLine(std::string_view line);
  const WorkingRecord& Record() const { return m_record; }

 private:
  void Encode(const InstructionDesc& desc, const ScannedOperand* operands, int count);

  WorkingRecord m_record{};
};

}  // namespace velkor
