#pragma once
// 指令参考: every instruction the compiler knows, with its operands and
// their ranges, found by typing part of its name. The texts come from the
// instruction table itself, as `velkor help instructions` prints them.

#include <wx/dialog.h>

class wxListBox;
class wxTextCtrl;

class CInstructionHelpDlg : public wxDialog {
 public:
  // Modeless over `parent`; it destroys itself when closed.
  explicit CInstructionHelpDlg(wxWindow* parent);

  // Lists the instructions whose name holds `filter` (any case); the first
  // of them is shown.
  void Filter(const wxString& filter);
  wxListBox* Names() const { return m_pNames; }
  wxTextCtrl* Detail() const { return m_pDetail; }

 private:
  void ShowSelected();

  wxTextCtrl* m_pSearch;
  wxListBox* m_pNames;
  wxTextCtrl* m_pDetail;
};
