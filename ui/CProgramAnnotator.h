#pragma once
// The editor as the compiler sees the program: colours for its words, a
// margin with each line's program line number beside the file's, and every
// line that would fail to compile marked (a sign in the margin, a wavy
// underline) with the compiler's own message. All of it comes from the
// compiler's checker and scanner; this class only carries it to the control.
// Edits are checked after a short pause, and only the lines they touched
// (the checker widens that when a label's definition changes).

#include <functional>
#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "compiler/ProgramChecker.h"
#include "editor/ChangedLines.h"

class wxStyledTextCtrl;
class wxStyledTextEvent;

class CProgramAnnotator {
 public:
  static constexpr int CHECK_PAUSE_MILLISECONDS = 300;
  // Margins, left to right.
  static constexpr int MARGIN_FILE_LINE = 0;
  static constexpr int MARGIN_PROGRAM_LINE = 1;
  static constexpr int MARGIN_FAULT = 2;
  static constexpr int MARKER_FAULT = 0;
  static constexpr int INDICATOR_FAULT = 0;

  // `editor` outlives this object. `status` shows a text in the status bar.
  CProgramAnnotator(wxStyledTextCtrl& editor, std::function<void(const wxString&)> status);

  // Styles, margins and marks in `font`; after every change of the font.
  void SetUp(const wxFont& font);
  // The control holds a whole new text: checked at once.
  void NewText();
  // A change of the text (inserted or deleted): checked after the pause.
  void TextChanged(const wxStyledTextEvent& event);
  // Checks what is pending now rather than after the pause.
  void CheckNow();

  // The program line numbers of the lines on the screen.
  void ShowVisible();
  // The caret went to `line` (or the pointer rests there): its fault, if
  // any, goes to the status bar.
  void CaretMoved(int line);

  // The compiler's message for `line` (0-based), empty when it compiles.
  std::string FaultMessage(int line) const;
  bool HasMark(int line) const;
  // The first marked line after `line`, wrapping around; -1 when none.
  int NextFault(int line) const;
  int ProgramLineCount() const;
  // The 0-based file line of program line `programLine` (1-based).
  int FileLineOfProgramLine(int programLine) const;
  std::vector<std::string> Labels() const { return m_checker.Labels(); }

 private:
  void OnStyleNeeded(wxStyledTextEvent& event);
  void OnDwellStart(wxStyledTextEvent& event);
  void StyleLine(int line);
  // The line's text without its line break, as the control holds it (UTF-8).
  std::string EditorLine(int line) const;
  // Marks (or unmarks) `line` as the checker now sees it.
  void ShowFault(int line);
  // Everything coloured again (a label came or went).
  void Restyle();

  wxStyledTextCtrl& m_editor;
  std::function<void(const wxString&)> m_status;
  velkor::CProgramChecker m_checker;
  velkor::ChangedLines m_changed;
  wxTimer m_pause;
  std::vector<std::string> m_labels;  // as last coloured
  wxString m_strShownFault;           // the fault message the status bar shows, if any
};
