#pragma once
// 转到行: the user gives a line by its number in the file or by its program
// line number, the one the compiler's messages name.

#include <functional>

#include <wx/dialog.h>

class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CGotoLineDlg {
 public:
  // `fileLineOfProgramLine` answers the 0-based file line of a program line
  // (1 .. programLines).
  CGotoLineDlg(int currentLine, int fileLines, int programLines, std::function<int(int)> fileLineOfProgramLine)
      : m_nCurrentLine(currentLine),
        m_nFileLines(fileLines),
        m_nProgramLines(programLines),
        m_fileLineOfProgramLine(std::move(fileLineOfProgramLine)) {}

  // Runs the dialog modally; the 0-based file line to go to, or -1 when the
  // user cancelled.
  int DoModal(wxWindow* parent);

  wxDialog* GetWindow() const { return m_pWnd; }

 private:
  void OnOk(wxCommandEvent& event);
  void ShowRange();
  int Limit() const;

  int m_nCurrentLine;
  int m_nFileLines;
  int m_nProgramLines;
  std::function<int(int)> m_fileLineOfProgramLine;
  int m_nChosen = -1;
  wxDialog* m_pWnd = nullptr;
  wxRadioButton* m_pByProgramLine = nullptr;
  wxTextCtrl* m_pNumber = nullptr;
  wxStaticText* m_pRange = nullptr;
};
