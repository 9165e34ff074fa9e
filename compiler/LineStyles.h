#pragma once
// The colours of a source line, read with the compiler's own pieces: the
// comment as preparation cuts it, the label definition as the label pass
// takes it, the mnemonic and operand fields as CompileLine splits them, and
// each operand checked against the instruction table by the scanner.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace velkor {

class CProgramChecker;

enum TokenStyle {
  STYLE_DEFAULT,
  STYLE_MNEMONIC,
  STYLE_REGISTER,          // S, M or F and a number
  STYLE_BIT,               // B, I, J or O and a number
  STYLE_NUMBER,
  STYLE_LABEL_DEFINITION,
  STYLE_LABEL_USE,
  STYLE_COMMENT,           // from the mark preparation cuts at (' ; ； ‘ ’) to the line's end
  STYLE_REFUSED,           // a word the compiler refuses: an unknown mnemonic, an operand of a
                           // kind or range the instruction does not take, text after the last operand
};

// Byte offsets into the GBK line, [begin, end).
struct StyledSpan {
  std::size_t begin;
  std::size_t end;
  TokenStyle style;
};

// Whether a word, as the source writes it, is a label the program defines.
using LabelTest = std::function<bool(std::string_view word)>;

// The spans of one source line (GBK, no LF; a trailing CR gets no span):
// ascending, not overlapping, the gaps STYLE_DEFAULT. Case does not matter,
// as the compiler upper-cases ASCII letters before it reads a line; the
// bytes of a double-byte character are never taken apart.
std::vector<StyledSpan> StyleLine(std::string_view gbkLine, const LabelTest& isDefinedLabel);
std::vector<StyledSpan> StyleLine(std::string_view gbkLine, const CProgramChecker& labels);

}  // namespace velkor
