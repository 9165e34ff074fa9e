/*
 * Carries text from a styled text control to the program checker and draws the checker's answers
 * back as marks, margin numbers and colours. An edit is only recorded and starts a timer; when
 * that fires, or on a direct call, the recorded lines replace their old versions in the checker
 * and the marks are redrawn from it. A whole new text skips the wait and fills a fresh checker.
 * Colouring takes a separate path: the control asks for styles as it needs them, and each line is
 * scanned then with the checker's current state. Between an edit and its check, the checker's line
 * numbers can differ from the control's.
 */
#include "ui/CProgramAnnotator.h"

#include <wx/stc/stc.h>

#include "compiler/LineStyles.h"
#include "compiler/LineScanner.h"
#include "editor/CompilerLine.h"
#include "ui/Resource.h"

using velkor::ui::U8;

namespace {

// The colours of the program's words, by the scanner's token styles (which
// are the control's style numbers too).
struct TokenLook {
  velkor::TokenStyle style;
  wxColour colour;
  bool bold;
};
// A token style without a row here keeps whatever look the control already gives that style
// number.
const TokenLook TOKEN_LOOKS[] = {
    {velkor::STYLE_MNEMONIC, wxColour(0, 0, 160), true},
    {velkor::STYLE_REGISTER, wxColour(128, 0, 128), false},
    {velkor::STYLE_BIT, wxColour(0, 110, 110), false},
    {velkor::STYLE_NUMBER, wxColour(170, 85, 0), false},
    {velkor::STYLE_LABEL_DEFINITION, wxColour(150, 0, 0), true},
    {velkor::STYLE_LABEL_USE, wxColour(150, 0, 0), false},
    {velkor::STYLE_COMMENT, wxColour(0, 120, 0), false},
    {velkor::STYLE_REFUSED, wxColour(220, 0, 0), false},
};

const wxColour FAULT_COLOUR(220, 0, 0);
const wxColour PROGRAM_LINE_COLOUR(0, 70, 160);
const wxColour PROGRAM_LINE_BACKGROUND(232, 238, 248);
// The program line margin's text style, after the control's own styles.
constexpr int STYLE_PROGRAM_LINE = wxSTC_STYLE_LASTPREDEFINED + 1;
constexpr int FAULT_MARGIN_PIXELS = 14;
constexpr int DWELL_MILLISECONDS = 500;

}  // namespace

CProgramAnnotator::CProgramAnnotator(wxStyledTextCtrl& editor, std::function<void(const wxString&)> status)
    : m_editor(editor), m_status(std::move(status)) {
  // With the container lexer the control colours nothing itself but raises STYLENEEDED, which
  // OnStyleNeeded answers.
  m_editor.SetLexer(wxSTC_LEX_CONTAINER);
  m_editor.SetMouseDwellTime(DWELL_MILLISECONDS);
  m_editor.Bind(wxEVT_STC_STYLENEEDED, &CProgramAnnotator::OnStyleNeeded, this);
  m_editor.Bind(wxEVT_STC_DWELLSTART, &CProgramAnnotator::OnDwellStart, this);
  m_pause.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckNow(); });
}

void CProgramAnnotator::SetUp(const wxFont& font) {
  for (const TokenLook& look : TOKEN_LOOKS) {
    m_editor.StyleSetForeground(look.style, look.colour);
    m_editor.StyleSetBold(look.style, look.bold);
  }
  // The font must be set before the program line margin is measured below, since TextWidth
  // measures in the style's current font.
  m_editor.StyleSetFont(STYLE_PROGRAM_LINE, const_cast<wxFont&>(font));
  m_editor.StyleSetForeground(STYLE_PROGRAM_LINE, PROGRAM_LINE_COLOUR);
  m_editor.StyleSetBackground(STYLE_PROGRAM_LINE, PROGRAM_LINE_BACKGROUND);

  // Room for five digits and a little padding, in the line number style, whose font is not set
  // here and so must already be right.
  const int numberWidth = m_editor.TextWidth(wxSTC_STYLE_LINENUMBER, "_99999");
  m_editor.SetMarginType(MARGIN_FILE_LINE, wxSTC_MARGIN_NUMBER);
  m_editor.SetMarginWidth(MARGIN_FILE_LINE, numberWidth);
  m_editor.SetMarginType(MARGIN_PROGRAM_LINE, wxSTC_MARGIN_RTEXT);
  // Mask 0 keeps marker symbols out of this margin; the fault margin's mask, 1 << 0 = 1, lets in
  // marker 0 alone.
  m_editor.SetMarginMask(MARGIN_PROGRAM_LINE, 0);
  m_editor.SetMarginWidth(MARGIN_PROGRAM_LINE, m_editor.TextWidth(STYLE_PROGRAM_LINE, "_9999_"));
  m_editor.SetMarginType(MARGIN_FAULT, wxSTC_MARGIN_SYMBOL);
  m_editor.SetMarginWidth(MARGIN_FAULT, FAULT_MARGIN_PIXELS);
  m_editor.SetMarginMask(MARGIN_FAULT, 1 << MARKER_FAULT);
  m_editor.SetMarginSensitive(MARGIN_FAULT, false);
  m_editor.MarkerDefine(MARKER_FAULT, wxSTC_MARK_CIRCLE, FAULT_COLOUR, FAULT_COLOUR);
  // The squiggle drawn from a pixmap: stroked as a path on every repaint, a
  // screen full of faulty lines made each typed character cost several times
  // what the control alone costs.
  m_editor.IndicatorSetStyle(INDICATOR_FAULT, wxSTC_INDIC_SQUIGGLEPIXMAP);
  m_editor.IndicatorSetForeground(INDICATOR_FAULT, FAULT_COLOUR);
  Restyle();
}

void CProgramAnnotator::NewText() {
  // Edits still pending are dropped: the whole text is read again below, and their line numbers
  // belong to the old text.
  m_pause.Stop();
  m_changed = velkor::ChangedLines();
  m_checker = velkor::CProgramChecker();
  const int lines = m_editor.GetLineCount();
  std::vector<std::string> compilerLines;
  compilerLines.reserve(static_cast<std::size_t>(lines));
  for (int line = 0; line < lines; ++line) compilerLines.push_back(velkor::CompilerLine(EditorLine(line)));
  // The fresh checker holds no lines, so zero old lines at 0 are replaced by the whole text.
  m_checker.ReplaceLines(0, 0, compilerLines);
  m_editor.MarkerDeleteAll(MARKER_FAULT);
  m_editor.SetIndicatorCurrent(INDICATOR_FAULT);
  m_editor.IndicatorClearRange(0, m_editor.GetTextLength());
  for (int line : m_checker.TakeChangedLines()) ShowFault(line);
  m_labels = m_checker.Labels();
  // Once this is forgotten, CaretMoved leaves the status bar alone on a faultless line.
  m_strShownFault.clear();
  Restyle();
  ShowVisible();
}

void CProgramAnnotator::TextChanged(const wxStyledTextEvent& event) {
  const int line = m_editor.LineFromPosition(event.GetPosition());
  if (event.GetModificationType() & wxSTC_MOD_INSERTTEXT) {
    m_changed.Inserted(line, event.GetLinesAdded());
  } else {
    // The control reports removed lines as a negative number: -2 is recorded as 2 lines removed.
    m_changed.Removed(line, -event.GetLinesAdded());
  }
  // Starting a running timer restarts it, so the pause counts from the last edit.
  m_pause.StartOnce(CHECK_PAUSE_MILLISECONDS);
}

void CProgramAnnotator::CheckNow() {
  m_pause.Stop();
  if (!m_changed.Any()) return;
  const velkor::ChangedLines::Stretch stretch = m_changed.Take();
  std::vector<std::string> lines;
  for (int line = stretch.first; line < stretch.first + stretch.count; ++line) {
    lines.push_back(velkor::CompilerLine(EditorLine(line)));
  }
  m_checker.ReplaceLines(stretch.first, stretch.oldCount, lines);
  // The control moved the marks of joined or split lines its own way: the
  // touched lines are marked again as the checker sees them.
  for (int line = stretch.first; line < stretch.first + stretch.count; ++line) ShowFault(line);
  for (int line : m_checker.TakeChangedLines()) ShowFault(line);
  // A label's coming or going can change the colour of its uses on untouched lines, so a changed
  // list recolours everything.
  std::vector<std::string> labels = m_checker.Labels();
  if (labels != m_labels) {
    m_labels = std::move(labels);
    Restyle();
  }
  ShowVisible();
  // The check may have given the caret's line a fault or cured it, without the caret moving.
  CaretMoved(m_editor.GetCurrentLine());
}

std::string CProgramAnnotator::EditorLine(int line) const {
  const int start = m_editor.PositionFromLine(line);
  const int end = m_editor.GetLineEndPosition(line);
  // Positions count bytes, so end - start is the length in UTF-8 bytes, not characters.
  if (end <= start) return std::string();
  const wxCharBuffer raw = m_editor.GetTextRangeRaw(start, end);
  return std::string(raw.data(), static_cast<std::size_t>(end - start));
}

void CProgramAnnotator::ShowFault(int line) {
  if (line < 0 || line >= m_editor.GetLineCount()) return;
  const bool faulty = m_checker.FaultAt(line) != velkor::RESULT_OK;
  const int start = m_editor.PositionFromLine(line);
  const int end = m_editor.GetLineEndPosition(line);
  m_editor.SetIndicatorCurrent(INDICATOR_FAULT);
  // Old marks go first, so a cured line ends up plain. An empty line has no range to underline and
  // can show only the margin sign.
  m_editor.IndicatorClearRange(start, end - start);
  m_editor.MarkerDelete(line, MARKER_FAULT);
  if (!faulty) return;
  m_editor.MarkerAdd(line, MARKER_FAULT);
  m_editor.IndicatorFillRange(start, end - start);
}

void CProgramAnnotator::ShowVisible() {
  const int first = m_editor.DocLineFromVisible(m_editor.GetFirstVisibleLine());
  const int last = std::min(m_editor.GetLineCount() - 1,
                            m_editor.DocLineFromVisible(m_editor.GetFirstVisibleLine() + m_editor.LinesOnScreen()));
  for (int line = first; line <= last; ++line) {
    const int number = m_checker.ProgramLineOf(line);
    const wxString text = number > 0 ? wxString::Format("%d", number) : wxString();
    // Writing only changed texts spares the control needless updates; a line that lost its number
    // gets an empty text.
    if (m_editor.MarginGetText(line) == text) continue;
    m_editor.MarginSetText(line, text);
    m_editor.MarginSetStyle(line, STYLE_PROGRAM_LINE);
  }
}

void CProgramAnnotator::CaretMoved(int line) {
  const wxString message = U8(FaultMessage(line));
  if (!message.empty()) {
    m_status(message);
    m_strShownFault = message;
  } else if (!m_strShownFault.empty()) {
    // The fault shown is no longer where the user is; other messages stay.
    m_status(U8("就绪"));
    m_strShownFault.clear();
  }
}

void CProgramAnnotator::OnDwellStart(wxStyledTextEvent& event) {
  if (event.GetPosition() < 0) return;
  const int line = m_editor.LineFromPosition(event.GetPosition());
  // Resting on an unmarked line must not reach CaretMoved, which would clear the fault shown for
  // the caret's line.
  if (HasMark(line)) CaretMoved(line);
}

std::string CProgramAnnotator::FaultMessage(int line) const {
  // Bounded by the checker's count, since the control may already hold more lines than were
  // checked.
  if (line < 0 || line >= m_checker.LineCount()) return std::string();
  return m_checker.FaultMessage(line);
}

bool CProgramAnnotator::HasMark(int line) const {
  return (m_editor.MarkerGet(line) & (1 << MARKER_FAULT)) != 0;
}

int CProgramAnnotator::NextFault(int line) const { return m_checker.NextFault(line); }

int CProgramAnnotator::ProgramLineCount() const {
  // The last numbered line gives the count, so trailing lines without a number are passed over; 0
  // when no line has one.
  for (int line = m_checker.LineCount() - 1; line >= 0; --line) {
    if (const int number = m_checker.ProgramLineOf(line); number > 0) return number;
  }
  return 0;
}

int CProgramAnnotator::FileLineOfProgramLine(int programLine) const {
  for (int line = 0; line < m_checker.LineCount(); ++line) {
    if (m_checker.ProgramLineOf(line) == programLine) return line;
  }
  return -1;
}

void CProgramAnnotator::Restyle() {
  // The control asks for the styles of what it shows, from here on.
  m_editor.StartStyling(0);
  // The repaint makes the control notice that its text is unstyled and ask for styles.
  m_editor.Refresh(false);
}

void CProgramAnnotator::OnStyleNeeded(wxStyledTextEvent& event) {
  // Styling may have ended inside a line; it resumes at that line's start because StyleLine works
  // on whole lines.
  const int first = m_editor.LineFromPosition(m_editor.GetEndStyled());
  const int last = m_editor.LineFromPosition(event.GetPosition());
  for (int line = first; line <= last; ++line) StyleLine(line);
}

void CProgramAnnotator::StyleLine(int line) {
  const std::string text = EditorLine(line);
  // Spans count bytes of the compiler's form of the line; this table turns them into offsets in
  // the editor's text.
  const std::vector<std::size_t> offsets = velkor::EditorOffsetsOfCompilerLine(text);
  const int start = m_editor.PositionFromLine(line);
  const int next = line + 1 < m_editor.GetLineCount() ? m_editor.PositionFromLine(line + 1) : m_editor.GetTextLength();
  m_editor.StartStyling(start);
  std::size_t styled = 0;
  // SetStyling only runs forward, so the gap before each span is filled first. With offsets[2] = 3
  // and offsets[4] = 7, a first span 2 to 4 gives 3 default bytes, then 4 in its style.
  for (const velkor::StyledSpan& span : velkor::StyleLine(velkor::CompilerLine(text), m_checker)) {
    const std::size_t from = offsets[span.begin];
    const std::size_t to = offsets[span.end];
    if (from > styled) m_editor.SetStyling(static_cast<int>(from - styled), velkor::STYLE_DEFAULT);
    m_editor.SetStyling(static_cast<int>(to - from), span.style);
    styled = to;
  }
  // The rest includes the line break; without it the styled end would stay short of the next line.
  m_editor.SetStyling(next - start - static_cast<int>(styled), velkor::STYLE_DEFAULT);
}
