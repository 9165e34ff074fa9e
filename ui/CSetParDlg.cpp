#include "ui/CSetParDlg.h"

#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "common/Gbk.h"
#include "common/Messages.h"
#include "common/Sinks.h"
#include "files/RegisterValue.h"
#include "ui/CCompactStyle.h"
#include "ui/CFileChooser.h"
#include "ui/CVelkorApp.h"
#include "ui/Resource.h"

using velkor::ui::U8;

namespace {
const wxSize SET_PAR_DLG_SIZE(287, 205);  // dialog units
const char* const REGISTER_FILTER = "KORVA Files(*.dat)|*.dat";

// File bytes as shown: GBK decoded; bytes that are not GBK one character each,
// so that nothing is hidden.
wxString Shown(const std::string& bytes) {
  if (auto text = velkor::GbkToUtf8(bytes)) return U8(*text);
  return wxString::From8BitData(bytes.data(), bytes.size());
}

// Puts `text` into `edit` whole; the typing limit holds only where the text
// fits it, so a longer text set by the dialog is shown as it is.
void SetLimited(wxTextCtrl* edit, const wxString& text, int limit) {
  edit->SetMaxLength(text.length() > static_cast<size_t>(limit) ? 0 : limit);
  edit->ChangeValue(text);
}
}  // namespace

int CSetParDlg::DoModal(wxWindow* parent, velkor::IMessageSink& messages) {
  wxDialog dialog;
  if (!CVelkorApp::Dialogs().LoadDialog(&dialog, parent, "IDD_SET_PAR")) return wxID_CANCEL;
  dialog.SetClientSize(dialog.ConvertDialogToPixels(SET_PAR_DLG_SIZE));
  CCompactStyle::ApplyToTextBoxes(&dialog);
  dialog.CentreOnParent();
  dialog.Bind(wxEVT_BUTTON, &CSetParDlg::OnBrowse, this, XRCID("IDC_PAR_BROWSE"));
  dialog.Bind(wxEVT_BUTTON, &CSetParDlg::OnSave, this, XRCID("IDC_PAR_SAVE"));
  dialog.Bind(wxEVT_TEXT_ENTER, &CSetParDlg::OnEnter, this);
  m_pWnd = &dialog;
  m_pMessages = &messages;
  NameEdit(0)->Bind(wxEVT_KILL_FOCUS, &CSetParDlg::OnStartKillFocus, this);
  Refresh();
  XRCCTRL(dialog, "IDC_PAR_BROWSE", wxButton)->SetFocus();
  const int result = dialog.ShowModal();
  NameEdit(0)->Unbind(wxEVT_KILL_FOCUS, &CSetParDlg::OnStartKillFocus, this);
  m_pWnd = nullptr;
  m_pMessages = nullptr;
  return result;
}

wxTextCtrl* CSetParDlg::Edit(const char* name) const { return XRCCTRL(*m_pWnd, name, wxTextCtrl); }

wxTextCtrl* CSetParDlg::NameEdit(int slot) const {
  return Edit(wxString::Format("IDC_PAR_NAME%d", slot).c_str());
}

wxTextCtrl* CSetParDlg::ValueEdit(int slot) const {
  return Edit(wxString::Format("IDC_PAR_VALUE%d", slot).c_str());
}

void CSetParDlg::Refresh() {
  for (int i = 0; i < velkor::REGISTERS_PER_PAGE; ++i) {
    SetLimited(NameEdit(i), U8(m_editor.m_strName[i]), NAME_LIMIT);
    m_strShown[i] = Shown(m_editor.m_strValue[i]);
    SetLimited(ValueEdit(i), m_strShown[i], VALUE_LIMIT);
  }
  // The end of a long path is the file name, the part worth seeing.
  Edit("IDC_PAR_PATH")->ChangeValue(U8(m_editor.m_strPath));
  Edit("IDC_PAR_PATH")->SetInsertionPointEnd();
}

bool CSetParDlg::Take() {
  // Every text reaches the state first, so a save writes all that is on show;
  // then the first text over its limit is pointed out.
  m_editor.m_strName[0] = NameEdit(0)->GetValue().utf8_string();
  wxTextCtrl* rejected = nullptr;
  for (int i = 0; i < velkor::REGISTERS_PER_PAGE; ++i) {
    const wxString text = ValueEdit(i)->GetValue();
    if (text == m_strShown[i]) continue;
    if (auto bytes = velkor::RegisterValueBytes(text.utf8_string())) {
      m_editor.m_strValue[i] = *bytes;
    } else if (rejected == nullptr) {
      m_pMessages->ShowMessage(velkor::MSG_NOT_GBK);
      rejected = ValueEdit(i);
    }
  }
  if (rejected == nullptr) {
    std::string tooLong = velkor::FillMessage(velkor::MSG_TOO_LONG, {std::to_string(NAME_LIMIT)});
    if (NameEdit(0)->GetValue().length() > static_cast<size_t>(NAME_LIMIT)) rejected = NameEdit(0);
    for (int i = 0; i < velkor::REGISTERS_PER_PAGE && rejected == nullptr; ++i) {
      if (!velkor::RegisterValueFits(ValueEdit(i)->GetValue().utf8_string())) {
        rejected = ValueEdit(i);
        tooLong = velkor::RegisterValueTooLongMessage();
      }
    }
    if (rejected == nullptr) return true;
    m_pMessages->ShowMessage(tooLong);
  }
  rejected->SetFocus();
  rejected->SelectAll();
  return false;
}

void CSetParDlg::Tell(const velkor::EditorMessage& outcome) {
  if (outcome.Empty()) return;
  m_pMessages->ShowMessage(outcome.message);
  if (!outcome.detail.empty()) m_pMessages->NoteDetail(outcome.detail);
}

void CSetParDlg::OnBrowse(wxCommandEvent&) {
  // Save mode: GTK's open-mode chooser cannot name a file that does not exist
  // yet, and a new register file is made by naming it here.
  CFileChooser chooser(m_pWnd, U8("选择寄存器文件"), wxEmptyString, U8(REGISTER_FILTER), wxFD_SAVE);
  const std::string folder = velkor::FolderFor(*m_pSettings, velkor::FILE_KIND_REGISTERS);
  if (!folder.empty()) chooser.SetDirectory(U8(folder));
  if (chooser.ShowModal() != wxID_OK) {
    Refresh();
    return;
  }
  // A name typed without an extension gets the register file's.
  wxFileName path(chooser.GetPath());
  if (!path.HasExt()) path.SetExt("dat");
  const velkor::EditorMessage outcome = m_editor.Choose(path.GetFullPath().utf8_string());
  Tell(outcome);
  // A refused file changes nothing, not even what was typed meanwhile.
  if (!outcome.Empty()) return;
  Refresh();
  // The file made or chosen here is the one 下载参数 offers next.
  velkor::RememberFile(*m_pSettings, velkor::FILE_KIND_REGISTERS, path.GetFullPath().utf8_string());
  velkor::KeepWorkflowSettings(*m_pSettings);
}

void CSetParDlg::OnStartKillFocus(wxFocusEvent& event) {
  event.Skip();
  // After the focus has settled: the handler moves the focus and may show a
  // message, neither of which belongs inside a focus change.
  wxTheApp->CallAfter([this] {
    if (m_pWnd != nullptr) LeaveStart();
  });
}

void CSetParDlg::LeaveStart() {
  const velkor::EditorMessage outcome = m_editor.LeaveStart(NameEdit(0)->GetValue().utf8_string());
  for (int i = 0; i < velkor::REGISTERS_PER_PAGE; ++i) NameEdit(i)->ChangeValue(U8(m_editor.m_strName[i]));
  ValueEdit(0)->SetFocus();
  Tell(outcome);
  Refresh();
}

void CSetParDlg::OnSave(wxCommandEvent&) {
  Take();
  Tell(m_editor.Save());
  Refresh();
}

void CSetParDlg::OnEnter(wxCommandEvent&) {
  if (Take()) m_pWnd->EndModal(wxID_OK);
}
