#pragma once
// The encoder run backwards: object records back to program lines that the
// compiler turns into the same bytes. Used by `velkor disasm` and by the
// compiler's round-trip tests.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

// One 16-byte file record as a program line in the instruction set's own
// syntax ("MOV M10,100", "JB 7,I3", "FMOV F3,1.25"): jump targets as line
// numbers, registers and bits with a letter, floats in the shortest form that
// reads back to the same bits. nullopt when no line compiles to exactly these
// bytes (unknown group and code, a value outside its operand's range, a NaN,
// bytes where the instruction has no operand).
//
// Where the letters' value ranges overlap the record does not say which one
// was written; the letter chosen is the one with the largest offset that
// fits (1005 is S5, 250 is F50, 19 is I3), which encodes to the same value.
// The fourth and fifth operands of the five-operand instructions never reach
// the file; they print as 0 (M0 where a register is expected).
std::optional<std::string> DisassembleRecord(const std::uint8_t* record);

struct Disassembly {
  bool isObjectFile = false;       // the file starts with g_strObjHeader
  std::vector<std::string> lines;  // one program line per record, END included
  // Pieces that no line reproduces: records that match no instruction, a
  // short piece, bytes after the END record or a cut END record. Each is a
  // line of its own, a comment with the piece's bytes in hex.
  int unknownPieces = 0;
  // More program lines than the compiler takes: the text would be refused.
  bool tooLong = false;

  // Compiling `lines` gives back the file byte for byte.
  bool Reproducible() const { return isObjectFile && unknownPieces == 0 && !tooLong; }
};

// The whole object file (header included) as program text.
Disassembly DisassembleObjectFile(std::string_view fileBytes);

// Whether an object file ends with the 24-byte END record in its place after
// whole records, as a compile that reached END leaves it.
bool HasEndRecord(std::string_view fileBytes);

}  // namespace velkor
