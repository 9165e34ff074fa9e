#include "compiler/LineStyles.h"

#include <string>

#include "compiler/Instructions.h"
#include "compiler/Labels.h"
#include "compiler/LineScanner.h"
#include "compiler/ProgramChecker.h"

namespace velkor {

namespace {

// A label is replaced by its line's number before the line is compiled, so
// it stands wherever a number may; any line number shows whether one may.
constexpr std::string_view SOME_LINE_NUMBER = "1";

TokenStyle OperandStyle(const InstructionDesc& desc, int k, std::string_view field, const LabelTest& isDefinedLabel) {
  ScannedOperand operand;
  if (isDefinedLabel(field)) {
    return ScanOperand(desc, k, SOME_LINE_NUMBER, operand) == TypeErrorResult(k) ? STYLE_REFUSED : STYLE_LABEL_USE;
  }
  if (ScanOperand(desc, k, field, operand) != RESULT_OK) return STYLE_REFUSED;
  switch (operand.form) {
    case FORM_REGISTER: return STYLE_REGISTER;
    case FORM_BIT: return STYLE_BIT;
    default: return STYLE_NUMBER;
  }
}

// Adds spans for pieces of the prepared line, which maps byte for byte onto
// the source line from `base` on.
class SpanList {
 public:
  SpanList(std::string_view prepared, std::size_t base) : m_prepared(prepared), m_base(base) {}
  void Add(std::string_view piece, TokenStyle style) {
    if (piece.empty()) return;
    const std::size_t begin = m_base + static_cast<std::size_t>(piece.data() - m_prepared.data());
    m_spans.push_back({begin, begin + piece.size(), style});
  }
  void AddSource(std::size_t begin, std::size_t end, TokenStyle style) {
    if (begin < end) m_spans.push_back({begin, end, style});
  }
  std::vector<StyledSpan> Take() { return std::move(m_spans); }

 private:
  std::string_view m_prepared;
  std::size_t m_base;
  std::vector<StyledSpan> m_spans;
};

void StyleInstruction(std::string_view text, const LabelTest& isDefinedLabel, SpanList& spans) {
  const LineFields split = SplitFields(text);
  // A mnemonic that is also a label becomes a number before it is read.
  const InstructionDesc* desc = isDefinedLabel(split.mnemonic) ? nullptr : FindInstruction(split.mnemonic);
  spans.Add(split.mnemonic, desc ? STYLE_MNEMONIC : STYLE_REFUSED);
  if (!desc) return;
  const int operandCount = desc->fieldCount - 1;
  for (int f = 0; f < MAX_FIELDS; ++f) {
    if (f < operandCount) {
      if (!split.fields[f].empty()) spans.Add(split.fields[f], OperandStyle(*desc, f, split.fields[f], isDefinedLabel));
    } else if (IsExtraOperand(*desc, f, split)) {
      spans.Add(split.fields[f], STYLE_REFUSED);
    }
  }
}

}  // namespace

std::vector<StyledSpan> StyleLine(std::string_view gbkLine, const LabelTest& isDefinedLabel) {
  if (gbkLine.ends_with('\r')) gbkLine.remove_suffix(1);
  const std::string prepared = PrepareLine(gbkLine);
  SpanList spans(prepared, ProgramTextBegin(gbkLine));
  std::string_view text = prepared;
  const std::size_t colon = FindLabelColon(text);
  if (colon != std::string_view::npos) {
    spans.Add(DefinedLabel(text, colon), STYLE_LABEL_DEFINITION);
    text.remove_prefix(LabelDefinitionEnd(text, colon));
  }
  if (!text.empty()) StyleInstruction(text, isDefinedLabel, spans);
  const std::size_t comment = CommentStart(gbkLine);
  if (comment != std::string_view::npos) spans.AddSource(comment, gbkLine.size(), STYLE_COMMENT);
  return spans.Take();
}

std::vector<StyledSpan> StyleLine(std::string_view gbkLine, const CProgramChecker& labels) {
  return StyleLine(gbkLine, [&labels](std::string_view word) { return labels.IsDefinedLabel(word); });
}

}  // namespace velkor
