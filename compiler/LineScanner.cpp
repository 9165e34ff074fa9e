#include "compiler/LineScanner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/Gbk.h"
#include "compiler/Instructions.h"
#include "compiler/NumberText.h"

namespace velkor {

namespace {

constexpr unsigned char GBK_FULLWIDTH_LEAD = 0xA3;
constexpr unsigned char GBK_SYMBOL_LEAD = 0xA1;
constexpr unsigned char GBK_FULLWIDTH_SEMICOLON_TRAIL = 0xBB;  // "；"
constexpr unsigned char GBK_LEFT_QUOTE_TRAIL = 0xAE;           // "‘"
constexpr unsigned char GBK_RIGHT_QUOTE_TRAIL = 0xAF;          // "’"

// The comment marks in the order they are tried: the first kind that occurs
// anywhere decides, even when another kind stands earlier in the line.
enum CommentMark { MARK_APOSTROPHE, MARK_SEMICOLON, MARK_FULLWIDTH_SEMICOLON, MARK_LEFT_QUOTE, MARK_RIGHT_QUOTE, MARK_COUNT };

// Position of the ASCII character `c` on a character boundary at or after
// `from` (a boundary). Program text is mostly ASCII, so memchr finds the
// candidates; only a hit right after a lead byte needs a look back to tell
// the character from a trail byte.
std::size_t FindChar(std::string_view text, char c, std::size_t from = 0) {
  std::size_t known = from;
  for (std::size_t hit = text.find(c, from); hit != std::string_view::npos; hit = text.find(c, known)) {
    if (IsCharStart(text, known, hit)) return hit;
    known = hit + 1;
  }
  return std::string_view::npos;
}

// Wide layouts pad with runs of spaces: trimming passes over them eight at a
// time.
constexpr std::uint64_t EIGHT_SPACES = 0x2020202020202020u;

bool EightSpacesAt(std::string_view text, std::size_t pos) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + pos, sizeof word);
  return word == EIGHT_SPACES;
}

std::string_view TrimLeft(std::string_view text) {
  std::size_t begin = 0;
  for (;;) {
    begin = SkipSpaces(text, begin);
    if (begin == text.size() || !IsWhiteSpace(text[begin])) return text.substr(begin);
    ++begin;
  }
}

int DoubleByteMarkAt(std::string_view text, std::size_t pos) {
  const unsigned char lead = static_cast<unsigned char>(text[pos]);
  const unsigned char trail = static_cast<unsigned char>(text[pos + 1]);
  if (lead == GBK_FULLWIDTH_LEAD && trail == GBK_FULLWIDTH_SEMICOLON_TRAIL) return MARK_FULLWIDTH_SEMICOLON;
  if (lead == GBK_SYMBOL_LEAD && trail == GBK_LEFT_QUOTE_TRAIL) return MARK_LEFT_QUOTE;
  if (lead == GBK_SYMBOL_LEAD && trail == GBK_RIGHT_QUOTE_TRAIL) return MARK_RIGHT_QUOTE;
  return MARK_COUNT;
}

// Where the first double-byte mark of the earliest kind stands, or npos.
// ASCII runs are passed over in bulk; characters are stepped only from where
// a byte of 0x80 or above stands.
std::size_t FindDoubleByteMark(std::string_view text) {
  std::size_t first[MARK_COUNT];
  for (std::size_t& pos : first) pos = std::string_view::npos;
  for (std::size_t i = SkipAscii(text, 0); i < text.size(); i = SkipAscii(text, i)) {
    const std::size_t length = GbkCharLength(text, i);
    if (length == 2) {
      const int mark = DoubleByteMarkAt(text, i);
      if (mark != MARK_COUNT && first[mark] == std::string_view::npos) first[mark] = i;
    }
    i += length;
  }
  for (std::size_t pos : first) {
    if (pos != std::string_view::npos) return pos;
  }
  return std::string_view::npos;
}

// The first `mark` of `line` on a character boundary, given `candidate`, the
// first byte equal to it at or after `begin` (npos or past the line's end
// when there is none). Almost always the candidate itself; a trail byte ends
// its character, so the search goes on right after it.
std::size_t ConfirmMark(std::string_view line, std::size_t begin, char mark, std::size_t candidate) {
  if (candidate >= line.size()) return std::string_view::npos;
  if (IsCharStart(line, begin, candidate)) return candidate;
  return FindChar(line, mark, candidate + 1);
}

// Eight ASCII bytes at once: each byte from 'a' to 'z' loses its 0x20 bit.
// No byte has its top bit set, so no sum below carries into the next byte.
std::uint64_t UpperCaseWord(std::uint64_t word) {
  constexpr std::uint64_t ONES = 0x0101010101010101u;
  const std::uint64_t aboveA = word + ONES * (0x80 - 'a');      // top bit set from 'a' on
  const std::uint64_t aboveZ = word + ONES * (0x80 - 'z' - 1);  // top bit set past 'z'
  const std::uint64_t lower = aboveA & ~aboveZ & ONES * 0x80;
  return word ^ (lower >> 2);
}

void UpperCaseAsciiRun(std::string& text, std::size_t begin, std::size_t end) {
  for (; begin + sizeof(std::uint64_t) <= end; begin += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + begin, sizeof word);
    word = UpperCaseWord(word);
    std::memcpy(text.data() + begin, &word, sizeof word);
  }
  for (; begin < end; ++begin) {
    if (text[begin] >= 'a' && text[begin] <= 'z') text[begin] = static_cast<char>(text[begin] - 'a' + 'A');
  }
}

void UpperCaseAscii(std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = SkipAscii(text, i);
    UpperCaseAsciiRun(text, i, end);
    i = end < text.size() ? end + GbkCharLength(text, end) : end;
  }
}

std::string_view TrimRight(std::string_view text) {
  std::size_t end = text.size();
  for (;;) {
    while (end >= sizeof(std::uint64_t) && EightSpacesAt(text, end - sizeof(std::uint64_t))) end -= sizeof(std::uint64_t);
    if (end == 0 || !IsWhiteSpace(text[end - 1])) return text.substr(0, end);
    --end;
  }
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

// The part of `line` that preparation keeps, as written: [begin, end) with
// the leading white space, the comment and the white space before it left
// out; empty (begin == end) for a line that is no program line. `comment` is
// where the comment mark stands, npos when there is none. `findByte(mark,
// from)` gives the first byte equal to an ASCII mark at or after `from`, or
// npos or any position past the line. A mark is never matched inside a
// double-byte character.
struct KeptPart {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t comment = std::string_view::npos;
  bool allAscii = false;  // the kept part is plain ASCII
};

template <typename FindByte>
KeptPart FindKeptPart(std::string_view line, FindByte findByte) {
  KeptPart part;
  part.begin = line.size() - TrimLeft(line).size();
  if (part.begin == line.size()) return {line.size(), line.size()};
  const std::size_t begin = part.begin;
  // Leading white space is ASCII, so characters pair up from `begin` as they
  // do from the line's start.
  std::size_t comment = ConfirmMark(line, begin, '\'', findByte('\'', begin));
  if (comment == std::string_view::npos) {
    // A line that opens with ";" is the common commented line: no search.
    comment = line[begin] == ';' ? begin : ConfirmMark(line, begin, ';', findByte(';', begin));
  }
  // A line of plain ASCII holds no double-byte mark and upper-cases in bulk.
  if (comment == std::string_view::npos) {
    part.allAscii = SkipAscii(line, begin) == line.size();
    comment = part.allAscii ? std::string_view::npos : FindDoubleByteMark(line.substr(begin));
    if (comment != std::string_view::npos) comment += begin;
  }
  part.comment = comment;
  if (comment == begin) {
    part.end = begin;
    return part;
  }
  part.end = begin + TrimRight(line.substr(begin, comment == std::string_view::npos ? comment : comment - begin)).size();
  return part;
}

template <typename FindByte>
std::string PrepareWith(std::string_view line, FindByte findByte) {
  const KeptPart part = FindKeptPart(line, findByte);
  // Upper-casing touches no white space and no mark, so it can run last on
  // the kept part: whole characters still start at the same places.
  std::string prepared(line.substr(part.begin, part.end - part.begin));
  if (part.allAscii) {
    UpperCaseAsciiRun(prepared, 0, prepared.size());
  } else {
    UpperCaseAscii(prepared);
  }
  return prepared;
}

KeptPart FindKeptPart(std::string_view line) {
  return FindKeptPart(line, [line](char mark, std::size_t from) { return line.find(mark, from); });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Copies the leading number of `text` into a form the C library reads the
// same way in every locale ("2D3" becomes "2e3"); empty when there is none.
// strtod's own extras (hex, "inf", "nan", a leading "+") never get through.
std::string NumberPrefix(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && text[pos] == '-') ++pos;
  const std::size_t intEnd = SkipDigits(text, pos);
  std::size_t end = intEnd;
  bool hasDigits = intEnd > pos;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fracEnd = SkipDigits(text, end + 1);
    if (hasDigits || fracEnd > end + 1) {
      hasDigits = true;
      end = fracEnd;
    }
  }
  if (!hasDigits) return {};
  std::string number(text.substr(0, end));
  if (end < text.size() && (text[end] == 'E' || text[end] == 'D' || text[end] == 'e' || text[end] == 'd')) {
    std::size_t expPos = end + 1;
    if (expPos < text.size() && (text[expPos] == '+' || text[expPos] == '-')) ++expPos;
    const std::size_t expEnd = SkipDigits(text, expPos);
    if (expEnd > expPos) {
      number += 'e';
      number.append(text.substr(end + 1, expEnd - end - 1));
    }
  }
  return number;
}

constexpr double INT32_LIMIT = 2147483648.0;
constexpr std::int32_t OUT_OF_RANGE_READING = INT32_MIN;

// Most operands are plain integers: [-]digits followed by nothing that makes
// them a fraction or an exponent. Those are read here as the C library reads
// them, without its cost; anything else is left to it (nullopt).
std::optional<std::int32_t> ReadPlainInteger(std::string_view text) {
  // Eighteen digits fit in 64 bits, and a double holds every value up to the
  // 32-bit range exactly, so the range test agrees with the library's.
  constexpr std::size_t MAX_EXACT_DIGITS = 18;
  const bool negative = !text.empty() && text[0] == '-';
  const std::size_t begin = negative ? 1 : 0;
  const std::size_t end = SkipDigits(text, begin);
  if (end == begin || end - begin > MAX_EXACT_DIGITS) return std::nullopt;
  if (end < text.size()) {
    const char next = text[end];
    if (next == '.' || next == 'E' || next == 'D' || next == 'e' || next == 'd') return std::nullopt;
  }
  std::int64_t value = 0;
  for (std::size_t i = begin; i < end; ++i) value = value * 10 + (text[i] - '0');
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return OUT_OF_RANGE_READING;
  return static_cast<std::int32_t>(value);
}

// Which operand kinds accept a written form, as a bit set over OperandKind.
constexpr std::uint32_t KindBit(int kind) { return 1u << kind; }
constexpr std::uint32_t NUMBER_KINDS = KindBit(KIND_NUMBER) | KindBit(KIND_NUMBER_OR_REG) | KindBit(KIND_AXIS);
constexpr std::uint32_t MF_KINDS = KindBit(KIND_MFREG) | KindBit(KIND_REG) | KindBit(KIND_NUMBER_OR_REG);
constexpr std::uint32_t S_KINDS = KindBit(KIND_SREG) | KindBit(KIND_REG) | KindBit(KIND_NUMBER_OR_REG);

struct OperandLetter {
  char letter;
  std::uint32_t offset;  // added to the number written after the letter
  std::uint32_t kinds;
  OperandForm form;      // a register or a bit
};

// In the order the manual names them (M/F/S, B/I/J/O).
constexpr OperandLetter OPERAND_LETTERS[] = {
    {'M', 0, MF_KINDS, FORM_REGISTER},
    {'F', 200, MF_KINDS, FORM_REGISTER},
    {'S', 1000, S_KINDS, FORM_REGISTER},
    {'B', 0, KindBit(KIND_BBIT) | KindBit(KIND_BIT), FORM_BIT},
    {'I', 16, KindBit(KIND_IJBIT) | KindBit(KIND_BIT), FORM_BIT},
    {'J', 48, KindBit(KIND_IJBIT) | KindBit(KIND_BIT), FORM_BIT},
    {'O', 32, KindBit(KIND_OBIT) | KindBit(KIND_BIT), FORM_BIT},
};

const OperandLetter* FindLetter(char c) {
  for (const OperandLetter& letter : OPERAND_LETTERS) {
    if (letter.letter == c) return &letter;
  }
  return nullptr;
}

constexpr std::size_t SLOT_OFFSET = 4;
constexpr std::size_t SLOT_SIZE = 4;
constexpr std::size_t AXIS_BYTE = 3;

}  // namespace

std::size_t SkipSpaces(std::string_view text, std::size_t pos) {
  constexpr std::size_t BLOCK_WORDS = 4;
  std::uint64_t words[BLOCK_WORDS];
  while (pos + sizeof words <= text.size()) {
    std::memcpy(words, text.data() + pos, sizeof words);
    std::uint64_t differs = 0;
    for (std::uint64_t word : words) differs |= word ^ EIGHT_SPACES;
    if (differs != 0) break;
    pos += sizeof words;
  }
  while (pos + sizeof(std::uint64_t) <= text.size() && EightSpacesAt(text, pos)) pos += sizeof(std::uint64_t);
  while (pos < text.size() && text[pos] == ' ') ++pos;
  return pos;
}

std::string PrepareLine(std::string_view sourceLine) {
  return PrepareWith(sourceLine, [sourceLine](char mark, std::size_t from) { return sourceLine.find(mark, from); });
}

bool IsProgramLine(std::string_view sourceLine) {
  const KeptPart part = FindKeptPart(sourceLine);
  return part.end > part.begin;
}

std::size_t ProgramTextBegin(std::string_view sourceLine) { return FindKeptPart(sourceLine).begin; }

std::size_t CommentStart(std::string_view sourceLine) { return FindKeptPart(sourceLine).comment; }

bool CSourceLineReader::Next(std::string& prepared) {
  while (m_pos < m_source.size()) {
    const std::size_t begin = m_pos;
    std::size_t end = m_source.find('\n', begin);
    if (end == std::string_view::npos) {
      end = m_source.size();
      m_pos = end;
    } else {
      m_pos = end + 1;
      // The editor ends lines with CR LF; a file with bare LF ends keeps its
      // last character instead of losing it with the CR that is not there.
      if (end > begin && m_source[end - 1] == '\r') --end;
    }
    ++m_sourceLine;
    if (IsPlainComment(begin, end)) continue;
    prepared = Prepare(begin, end);
    if (!prepared.empty()) return true;
  }
  return false;
}

bool CSourceLineReader::IsPlainComment(std::size_t begin, std::size_t end) {
  while (begin < end && IsWhiteSpace(m_source[begin])) ++begin;
  return begin < end && m_source[begin] == ';' && Find(m_apostrophe, begin) >= end;
}

std::size_t CSourceLineReader::Find(ByteSearch& search, std::size_t from) {
  if (!search.searched || search.found < from) {
    search.found = std::min(m_source.find(search.byte, from), m_source.size());
    search.searched = true;
  }
  return search.found;
}

std::string CSourceLineReader::Prepare(std::size_t begin, std::size_t end) {
  return PrepareWith(m_source.substr(begin, end - begin), [&](char mark, std::size_t from) {
    return Find(mark == '\'' ? m_apostrophe : m_semicolon, begin + from) - begin;
  });
}

std::int32_t ReadInteger(std::string_view text) {
  if (const std::optional<std::int32_t> plain = ReadPlainInteger(text)) return *plain;
  const std::string number = NumberPrefix(text);
  if (number.empty()) return 0;
  const double value = std::trunc(ReadCDouble(number));
  if (!(value > -INT32_LIMIT - 1.0 && value < INT32_LIMIT)) return OUT_OF_RANGE_READING;
  return static_cast<std::int32_t>(value);
}

float ReadFloat(std::string_view text) {
  const std::string number = NumberPrefix(text);
  if (number.empty()) return 0.0f;
  return ReadCFloat(number);
}

bool AcceptsNumber(std::int32_t kind) { return (NUMBER_KINDS & KindBit(kind)) != 0; }

std::string AcceptedLetters(std::int32_t kind, OperandForm form) {
  std::string letters;
  for (const OperandLetter& letter : OPERAND_LETTERS) {
    if (letter.form == form && (letter.kinds & KindBit(kind))) letters += letter.letter;
  }
  return letters;
}

int ScanOperand(const InstructionDesc& desc, int k, std::string_view field, ScannedOperand& operand) {
  if (field.empty()) return RESULT_MISSING_OPERAND;
  const std::int32_t kind = desc.kind[k];
  const char first = field[0];
  if (first == '-' || IsDigit(first)) {
    if (!AcceptsNumber(kind)) return TypeErrorResult(k);
    if (TakesFloat(desc, k)) {
      const float value = ReadFloat(field);
      static_assert(sizeof operand.value == sizeof value);
      std::memcpy(&operand.value, &value, sizeof value);
      operand.form = FORM_FLOAT;
      return RESULT_OK;
    }
    const std::int32_t value = ReadInteger(field);
    if (value < desc.minValue[k] || value > desc.maxValue[k]) return RangeErrorResult(k);
    operand.form = kind == KIND_AXIS ? FORM_AXIS : FORM_NUMBER;
    operand.value = static_cast<std::uint32_t>(value);
    return RESULT_OK;
  }
  const OperandLetter* letter = FindLetter(first);
  if (!letter || !(letter->kinds & KindBit(kind)) || field.size() < 2 || !IsDigit(field[1])) return TypeErrorResult(k);
  const std::int32_t number = ReadInteger(field.substr(1));
  if (number < desc.minValue[k] || number > desc.maxValue[k]) return RangeErrorResult(k);
  operand.form = letter->form;
  // Only DISPLAY's large register numbers can wrap; the record keeps 32 bits.
  operand.value = static_cast<std::uint32_t>(number) + letter->offset;
  return RESULT_OK;
}

void CLineCompiler::Encode(const InstructionDesc& desc, const ScannedOperand* operands, int count) {
  m_record.fill(0);
  m_record[0] = desc.group;
  m_record[1] = desc.code;
  std::size_t at = SLOT_OFFSET;
  for (int k = 0; k < count; ++k) {
    const std::uint32_t value = operands[k].value;
    // The axis has its own byte and takes no slot.
    if (operands[k].form == FORM_AXIS) {
      m_record[AXIS_BYTE] = static_cast<std::uint8_t>(value);
      continue;
    }
    m_record[at] = static_cast<std::uint8_t>(value >> 24);
    m_record[at + 1] = static_cast<std::uint8_t>(value >> 16);
    m_record[at + 2] = static_cast<std::uint8_t>(value >> 8);
    m_record[at + 3] = static_cast<std::uint8_t>(value);
    at += SLOT_SIZE;
  }
}

LineFields SplitFields(std::string_view line) {
  LineFields split;
  const std::size_t space = FindChar(line, ' ');
  split.mnemonic = line.substr(0, space);
  if (space == std::string_view::npos) return split;
  std::string_view rest = line.substr(space + 1);
  for (std::string_view& field : split.fields) {
    const std::size_t comma = FindChar(rest, ',');
    field = Trim(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return split;
}

bool IsExtraOperand(const InstructionDesc& desc, int field, const LineFields& split) {
  const int operandCount = desc.fieldCount - 1;
  return operandCount >= 1 && field == operandCount && !split.fields[field].empty();
}

int CLineCompiler::CompileLine(std::string_view line) {
  const LineFields split = SplitFields(line);
  const InstructionDesc* desc = FindInstruction(split.mnemonic);
  if (!desc) return RESULT_BAD_COMMAND;
  int result = split.mnemonic == "END" ? RESULT_END : RESULT_OK;

  const int operandCount = desc->fieldCount - 1;
  ScannedOperand operands[MAX_OPERANDS];
  for (int k = 0; k < operandCount && result == RESULT_OK; ++k) {
    result = ScanOperand(*desc, k, split.fields[k], operands[k]);
  }
  // Checked last on purpose: text beyond the last operand outranks any
  // fault found in the operands before it.
  if (IsExtraOperand(*desc, operandCount, split)) result = RESULT_EXTRA_OPERAND;
  if (result == RESULT_OK || result == RESULT_END) Encode(*desc, operands, operandCount);
  return result;
}

}  // namespace velkor
