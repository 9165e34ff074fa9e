#include "compiler/Disassembler.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "compiler/Instructions.h"
#include "compiler/LineScanner.h"
#include "compiler/ObjectFile.h"
#include "compiler/Translate.h"

namespace velkor {

namespace {

constexpr std::size_t AXIS_BYTE = 3;
constexpr std::size_t FILE_SLOTS = 3;  // slots 1..3 reach the file; 4 and 5 stay in the working record
constexpr std::size_t SLOT_OFFSET = 4;
constexpr std::size_t END_TAIL_SIZE = OBJ_END_RECORD_SIZE - OBJ_RECORD_SIZE;

// The letters in the order they are tried: largest offset first, so that
// each letter covers the values just above its offset (B 0-15, I 16-31,
// O 32-47, J from 48; M 0-199, F 200-999, S from 1000).
struct Letter {
  char letter;
  std::uint32_t offset;
};
constexpr Letter REGISTER_LETTERS[] = {{'S', 1000}, {'F', 200}, {'M', 0}};
constexpr Letter MF_LETTERS[] = {{'F', 200}, {'M', 0}};
constexpr Letter S_LETTERS[] = {{'S', 1000}};
constexpr Letter BIT_LETTERS[] = {{'J', 48}, {'O', 32}, {'I', 16}, {'B', 0}};
constexpr Letter B_LETTERS[] = {{'B', 0}};
constexpr Letter IJ_LETTERS[] = {{'J', 48}, {'I', 16}};
constexpr Letter O_LETTERS[] = {{'O', 32}};

struct LetterSet {
  const Letter* letters;
  std::size_t count;
};

template <std::size_t N>
constexpr LetterSet Set(const Letter (&letters)[N]) {
  return {letters, N};
}

LetterSet LettersOf(std::int32_t kind) {
  switch (kind) {
    case KIND_SREG: return Set(S_LETTERS);
    case KIND_MFREG: return Set(MF_LETTERS);
    case KIND_BBIT: return Set(B_LETTERS);
    case KIND_IJBIT: return Set(IJ_LETTERS);
    case KIND_OBIT: return Set(O_LETTERS);
    case KIND_BIT: return Set(BIT_LETTERS);
    case KIND_REG:
    case KIND_NUMBER_OR_REG: return Set(REGISTER_LETTERS);
    default: return {nullptr, 0};
  }
}

bool TakesNumber(std::int32_t kind) { return kind == KIND_NUMBER || kind == KIND_NUMBER_OR_REG || kind == KIND_AXIS; }

// A register's number is added to its letter's offset modulo 2^32, so the
// number written is the value less the offset, taken without wrapping.
std::optional<std::string> LetterText(const LetterSet& set, std::uint32_t value, std::int32_t minValue,
                                      std::int32_t maxValue) {
  for (std::size_t i = 0; i < set.count; ++i) {
    const std::int64_t number = static_cast<std::int64_t>(value) - set.letters[i].offset;
    if (number >= minValue && number <= maxValue) return set.letters[i].letter + std::to_string(number);
  }
  return std::nullopt;
}

// Infinity is what the reader makes of a number too large for a float.
std::optional<std::string> FloatText(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  if (std::isnan(value)) return std::nullopt;
  if (std::isinf(value)) return value < 0 ? "-1E39" : "1E39";
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  std::string result(text, written.ptr);
  for (char& c : result) {
    if (c == 'e') c = 'E';
  }
  return result;
}

std::optional<std::string> OperandText(const InstructionDesc& desc, int k, std::uint32_t value, bool isFloat) {
  if (isFloat) return FloatText(value);
  const std::int32_t kind = desc.kind[k];
  const std::int32_t number = static_cast<std::int32_t>(value);
  if (TakesNumber(kind) && number >= desc.minValue[k] && number <= desc.maxValue[k]) return std::to_string(number);
  return LetterText(LettersOf(kind), value, desc.minValue[k], desc.maxValue[k]);
}

std::uint32_t SlotValue(const std::uint8_t* record, std::size_t slot) {
  const std::uint8_t* at = record + SLOT_OFFSET + 4 * slot;
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

const InstructionEntry* FindByCode(std::uint8_t group, std::uint8_t code) {
  const InstructionEntry* table = InstructionTable();
  for (int i = 0; i < INSTRUCTION_COUNT; ++i) {
    if (table[i].desc.group == group && table[i].desc.code == code) return &table[i];
  }
  return nullptr;
}

std::string HexComment(std::string_view bytes) {
  std::string text = "; unknown record:";
  for (unsigned char byte : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", byte);
    text += hex;
  }
  return text;
}

const std::uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

bool IsEndRecord(std::string_view piece) {
  static const std::string END_RECORD = std::string("\x02\x08", 2) + std::string(OBJ_RECORD_SIZE - 2, '\0');
  return piece == END_RECORD;
}

bool AllZero(std::string_view bytes) { return bytes.find_first_not_of('\0') == std::string_view::npos; }

// The body after the END record: a compile leaves exactly its 8 zero bytes
// and never anything after them.
void AddEndTail(std::string_view tail, Disassembly& result) {
  if (tail.size() >= END_TAIL_SIZE && AllZero(tail.substr(0, END_TAIL_SIZE))) {
    tail.remove_prefix(END_TAIL_SIZE);
  } else {
    result.lines.push_back("; the END record lacks its last 8 zero bytes");
    ++result.unknownPieces;
  }
  for (std::size_t at = 0; at < tail.size(); at += OBJ_RECORD_SIZE) {
    result.lines.push_back(HexComment(tail.substr(at, OBJ_RECORD_SIZE)));
    ++result.unknownPieces;
  }
}

}  // namespace

std::optional<std::string> DisassembleRecord(const std::uint8_t* record) {
  const InstructionEntry* entry = FindByCode(record[0], record[1]);
  if (!entry || record[2] != 0) return std::nullopt;
  const InstructionDesc& desc = entry->desc;
  std::string text = entry->mnemonic;
  std::size_t slot = 0;
  bool hasAxis = false;
  for (int k = 0; k < desc.fieldCount - 1; ++k) {
    std::uint32_t value;
    if (desc.kind[k] == KIND_AXIS) {
      hasAxis = true;
      value = record[AXIS_BYTE];
    } else {
      value = slot < FILE_SLOTS ? SlotValue(record, slot) : 0;
      ++slot;
    }
    const std::optional<std::string> operand = OperandText(desc, k, value, TakesFloat(desc, k));
    if (!operand) return std::nullopt;
    text += (k == 0 ? " " : ",") + *operand;
  }
  if (!hasAxis && record[AXIS_BYTE] != 0) return std::nullopt;
  for (; slot < FILE_SLOTS; ++slot) {
    if (SlotValue(record, slot) != 0) return std::nullopt;
  }
  return text;
}

Disassembly DisassembleObjectFile(std::string_view fileBytes) {
  Disassembly result;
  result.isObjectFile = fileBytes.substr(0, OBJ_HEADER_SIZE) == g_strObjHeader;
  if (!result.isObjectFile) return result;
  const std::string_view body = fileBytes.substr(OBJ_HEADER_SIZE);
  for (std::size_t at = 0; at < body.size(); at += OBJ_RECORD_SIZE) {
    const std::string_view piece = body.substr(at, OBJ_RECORD_SIZE);
    if (IsEndRecord(piece)) {
      result.lines.push_back("END");
      AddEndTail(body.substr(at + OBJ_RECORD_SIZE), result);
      break;
    }
    const std::optional<std::string> line =
        piece.size() == OBJ_RECORD_SIZE ? DisassembleRecord(Bytes(piece)) : std::nullopt;
    if (!line) ++result.unknownPieces;
    result.lines.push_back(line ? *line : HexComment(piece));
  }
  result.tooLong = static_cast<int>(result.lines.size()) - result.unknownPieces > MAX_PROGRAM_LINES;
  return result;
}

bool HasEndRecord(std::string_view fileBytes) {
  if (fileBytes.size() < OBJ_HEADER_SIZE + OBJ_END_RECORD_SIZE) return false;
  const std::size_t endAt = fileBytes.size() - OBJ_END_RECORD_SIZE;
  if ((endAt - OBJ_HEADER_SIZE) % OBJ_RECORD_SIZE != 0) return false;
  return IsEndRecord(fileBytes.substr(endAt, OBJ_RECORD_SIZE)) && AllZero(fileBytes.substr(endAt + OBJ_RECORD_SIZE));
}

}  // namespace velkor
