#pragma once
// The register settings dialog: 24 registers of the register file at a time,
// a name beside an editable value, the file chosen or created with the
// browse, another page chosen by typing a register into the first name, the
// page written back with the save. The object keeps its state for the whole
// run (see CRegisterPageEditor); its window exists only while it is open.

#include <array>

#include <wx/dialog.h>
#include <wx/string.h>

#include "editor/WorkflowSettings.h"
#include "files/RegisterPageEditor.h"
#include "files/RegisterValue.h"

class wxTextCtrl;

namespace velkor {
class IMessageSink;
}

class CSetParDlg {
 public:
  static constexpr int NAME_LIMIT = 5;   // characters the start edit takes
  static constexpr int VALUE_LIMIT = static_cast<int>(velkor::REGISTER_VALUE_LIMIT);  // characters a value edit takes

  // Runs the dialog modally over `parent`; messages go to `messages`.
  int DoModal(wxWindow* parent, velkor::IMessageSink& messages);

  wxDialog* GetWindow() const { return m_pWnd; }

  velkor::CRegisterPageEditor m_editor;
  // Where the chooser opens and what 下载参数 offers next; set by the view.
  velkor::WorkflowSettings* m_pSettings = nullptr;

 private:
  void OnBrowse(wxCommandEvent& event);
  void OnStartKillFocus(wxFocusEvent& event);
  void LeaveStart();
  void OnSave(wxCommandEvent& event);
  void OnEnter(wxCommandEvent& event);
  void Refresh();
  bool Take();
  void Tell(const velkor::EditorMessage& outcome);
  wxTextCtrl* Edit(const char* name) const;
  wxTextCtrl* NameEdit(int slot) const;
  wxTextCtrl* ValueEdit(int slot) const;

  wxDialog* m_pWnd = nullptr;
  velkor::IMessageSink* m_pMessages = nullptr;
  // The value texts as last put into the edits: an edit still showing its
  // text keeps the file's bytes, whatever their encoding.
  std::array<wxString, velkor::REGISTERS_PER_PAGE> m_strShown;
};
