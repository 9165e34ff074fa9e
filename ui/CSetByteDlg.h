#pragma once
// The display character dialog: the character table's entries four at a time,
// one character a cell, the group chosen by its first code, applied to the
// table with "数据更新" and the table written to its file with "文件保存".
// The object keeps the table, path, cells and codes for the whole run (see
// CCharTableEditor); its window exists only while it is open.

#include <wx/dialog.h>

#include "files/CharTableEditor.h"

class wxTextCtrl;

namespace velkor {
class IMessageSink;
}

class CSetByteDlg {
 public:
  static constexpr int CELL_LIMIT = 1;
  static constexpr int CODE_LIMIT = 3;

  int DoModal(wxWindow* parent, velkor::IMessageSink& messages);

  wxDialog* GetWindow() const { return m_pWnd; }
  // The edit of cell k (0..31) and of code i (0..3), while the dialog is open.
  wxTextCtrl* CellEdit(int k) const;
  wxTextCtrl* CodeEdit(int i) const;

  velkor::CCharTableEditor m_editor;

 private:
  void OnBrowse(wxCommandEvent& event);
  void OnCodeKillFocus(wxFocusEvent& event);
  void LeaveCode();
  void OnCellChange(wxCommandEvent& event);
  void OnDataUpdate(wxCommandEvent& event);
  void OnFileSave(wxCommandEvent& event);
  void Refresh();
  bool TakeAll();
  void ReportGroupOutside();

  wxDialog* m_pWnd = nullptr;
  velkor::IMessageSink* m_pMessages = nullptr;
};
