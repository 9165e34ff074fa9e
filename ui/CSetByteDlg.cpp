#include "ui/CSetByteDlg.h"

#include <cstring>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

#include "common/Gbk.h"
#include "common/Messages.h"
#include "common/Sinks.h"
#include "ui/CCompactStyle.h"
#include "ui/CFileChooser.h"
#include "ui/CVelkorApp.h"
#include "ui/Resource.h"

using velkor::ui::U8;

namespace {
const wxSize SET_BYTE_DLG_SIZE(212, 153);  // dialog units
const char* const CHAR_FILTER = "KORVA Files(*.qzm)|*.qzm";

// A table byte as a cell shows it: ASCII as itself, any other byte as the
// character of the same number, so that each byte keeps one cell.
wxString CellText(const std::string& cell) { return wxString::From8BitData(cell.data(), cell.size()); }

// The control after `window` in the tab order of its dialog. Found from the
// window itself: wx's own navigation starts from where it believes the focus
// is, which lags behind the typing while focus events are still on their way
// from the display, and then skips cells or walks back.
wxWindow* NextInTabOrder(wxWindow* window) {
  const wxWindowList& siblings = window->GetParent()->GetChildren();
  wxWindowList::compatibility_iterator node = siblings.Find(window);
  if (!node) return nullptr;
  for (node = node->GetNext(); node; node = node->GetNext()) {
    wxWindow* next = node->GetData();
    if (next->IsShown() && next->IsEnabled() && next->CanAcceptFocusFromKeyboard()) return next;
  }
  return nullptr;
}

// A cell's text as the table takes it: its first byte. A character of one
// byte goes as that byte; a wider one as the first byte of its GBK form.
std::string CellBytes(const wxString& text) {
  if (text.empty()) return {};
  const wxUniChar first = text[0];
  if (first.GetValue() < 0x100) return std::string(1, static_cast<char>(first.GetValue()));
  if (auto bytes = velkor::Utf8ToGbk(wxString(first).utf8_string())) return *bytes;
  return "?";
}
}  // namespace

int CSetByteDlg::DoModal(wxWindow* parent, velkor::IMessageSink& messages) {
  wxDialog dialog;
  if (!CVelkorApp::Dialogs().LoadDialog(&dialog, parent, "IDD_SET_BYTE")) return wxID_CANCEL;
  dialog.SetClientSize(dialog.ConvertDialogToPixels(SET_BYTE_DLG_SIZE));
  CCompactStyle::ApplyToTextBoxes(&dialog);
  dialog.CentreOnParent();
  dialog.Bind(wxEVT_BUTTON, &CSetByteDlg::OnBrowse, this, XRCID("IDC_CHAR_BROWSE"));
  dialog.Bind(wxEVT_BUTTON, &CSetByteDlg::OnDataUpdate, this, XRCID("IDC_CHAR_UPDATE"));
  dialog.Bind(wxEVT_BUTTON, &CSetByteDlg::OnFileSave, this, XRCID("IDC_CHAR_SAVE"));
  m_pWnd = &dialog;
  m_pMessages = &messages;
  Refresh();
  for (int k = 0; k < velkor::CHAR_GROUP_CELLS; ++k) {
    CellEdit(k)->Bind(wxEVT_TEXT, &CSetByteDlg::OnCellChange, this);
  }
  CodeEdit(0)->Bind(wxEVT_KILL_FOCUS, &CSetByteDlg::OnCodeKillFocus, this);
  CodeEdit(0)->SetValidator(wxTextValidator(wxFILTER_DIGITS));
  const int result = dialog.ShowModal();
  CodeEdit(0)->Unbind(wxEVT_KILL_FOCUS, &CSetByteDlg::OnCodeKillFocus, this);
  m_pWnd = nullptr;
  m_pMessages = nullptr;
  return result;
}

wxTextCtrl* CSetByteDlg::CellEdit(int k) const {
  return XRCCTRL(*m_pWnd, wxString::Format("IDC_CHAR_CELL%d", k).c_str(), wxTextCtrl);
}

wxTextCtrl* CSetByteDlg::CodeEdit(int i) const {
  return XRCCTRL(*m_pWnd, wxString::Format("IDC_CHAR_CODE%d", i).c_str(), wxTextCtrl);
}

void CSetByteDlg::Refresh() {
  // The end of a long path is the file name, the part worth seeing.
  XRCCTRL(*m_pWnd, "IDC_CHAR_PATH", wxTextCtrl)->ChangeValue(U8(m_editor.m_strPath));
  XRCCTRL(*m_pWnd, "IDC_CHAR_PATH", wxTextCtrl)->SetInsertionPointEnd();
  for (int i = 0; i < velkor::CHAR_GROUP_ENTRIES; ++i) {
    CodeEdit(i)->SetMaxLength(CODE_LIMIT);
    CodeEdit(i)->ChangeValue(U8(m_editor.m_strCode[i]));
  }
  // Filling the cells is not typing: it leaves the focus where it is.
  for (int k = 0; k < velkor::CHAR_GROUP_CELLS; ++k) {
    CellEdit(k)->SetMaxLength(CELL_LIMIT);
    CellEdit(k)->ChangeValue(CellText(m_editor.m_strCells[k]));
  }
}

void CSetByteDlg::ReportGroupOutside() { m_pMessages->ShowMessage(m_editor.GroupOutsideMessage()); }

void CSetByteDlg::OnBrowse(wxCommandEvent&) {
  // A save chooser, so that a new name can be typed; picking an existing
  // table loads it, which is no reason to ask about replacing it.
  CFileChooser chooser(m_pWnd, U8("选择字符文件"), wxEmptyString, U8(CHAR_FILTER), wxFD_SAVE);
  if (chooser.ShowModal() == wxID_OK) {
    wxFileName path(chooser.GetPath());
    if (!path.HasExt()) path.SetExt("txt");
    if (!m_editor.Choose(path.GetFullPath().utf8_string(), CodeEdit(0)->GetValue().utf8_string())) {
      ReportGroupOutside();
    }
  }
  Refresh();
}

void CSetByteDlg::OnCodeKillFocus(wxFocusEvent& event) {
  event.Skip();
  // After the focus has settled: the handler moves the focus and may show a
  // message, neither of which belongs inside a focus change.
  wxTheApp->CallAfter([this] {
    if (m_pWnd != nullptr) LeaveCode();
  });
}

void CSetByteDlg::LeaveCode() {
  const bool loaded = m_editor.LeaveCode(CodeEdit(0)->GetValue().utf8_string());
  CodeEdit(0)->ChangeValue(U8(m_editor.m_strCode[0]));
  CellEdit(0)->SetFocus();
  if (!loaded) ReportGroupOutside();
  Refresh();
}

void CSetByteDlg::OnCellChange(wxCommandEvent& event) {
  // One character a cell: typing walks on through the cells.
  auto* cell = wxDynamicCast(event.GetEventObject(), wxWindow);
  if (cell == nullptr) return;
  if (wxWindow* next = NextInTabOrder(cell)) next->SetFocus();
}

void CSetByteDlg::OnDataUpdate(wxCommandEvent&) {
  std::array<std::string, velkor::CHAR_GROUP_CELLS> cells;
  for (int k = 0; k < velkor::CHAR_GROUP_CELLS; ++k) cells[k] = CellBytes(CellEdit(k)->GetValue());
  if (!m_editor.UpdateTable(cells)) ReportGroupOutside();
}

bool CSetByteDlg::TakeAll() {
  for (int k = 0; k < velkor::CHAR_GROUP_CELLS; ++k) {
    if (CellEdit(k)->GetValue().length() > static_cast<size_t>(CELL_LIMIT)) {
      m_pMessages->ShowMessage(velkor::FillMessage(velkor::MSG_TOO_LONG, {std::to_string(CELL_LIMIT)}));
      CellEdit(k)->SetFocus();
      return false;
    }
  }
  for (int i = 0; i < velkor::CHAR_GROUP_ENTRIES; ++i) {
    if (CodeEdit(i)->GetValue().length() > static_cast<size_t>(CODE_LIMIT)) {
      m_pMessages->ShowMessage(velkor::FillMessage(velkor::MSG_TOO_LONG, {std::to_string(CODE_LIMIT)}));
      CodeEdit(i)->SetFocus();
      return false;
    }
  }
  for (int k = 0; k < velkor::CHAR_GROUP_CELLS; ++k) m_editor.m_strCells[k] = CellBytes(CellEdit(k)->GetValue());
  for (int i = 0; i < velkor::CHAR_GROUP_ENTRIES; ++i) m_editor.m_strCode[i] = CodeEdit(i)->GetValue().utf8_string();
  return true;
}

void CSetByteDlg::OnFileSave(wxCommandEvent&) {
  const int error = m_editor.Save();
  if (error != 0) {
    m_pMessages->ShowMessage(velkor::FillMessage(velkor::MSG_CANNOT_CREATE, {m_editor.m_strPath}));
    m_pMessages->NoteDetail(m_editor.m_strPath + ": " + std::strerror(error));
    return;
  }
  // The dialog closes before the message, like every dialog whose work is done.
  if (TakeAll()) m_pWnd->EndModal(wxID_OK);
  m_pMessages->ShowMessage(velkor::FillMessage(velkor::MSG_TABLE_SAVED, {m_editor.m_strPath}));
}
