#include "ui/CDownByteDlg.h"

#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace {

const wxSize DOWN_BYTE_DLG_SIZE(200, 156);  // dialog units
const char* const BITMAP_FILTER = "位图文件(*.bmp)|*.bmp|数据文件(*.dat)|*.dat|所有文件(*.*)|*.*";
constexpr unsigned long SCREEN_NO_LIMIT = 3;
constexpr unsigned long REG_LIMIT = 4;

// The radio buttons in the order of the screen kinds 0, 1, 2.
const char* const KIND_BUTTONS[] = {"IDC_KIND_BOOT", "IDC_KIND_PARAM", "IDC_KIND_STATUS"};
// The same kinds as `velkor download screen --kind` names them.
const char* const KIND_NAMES[] = {"boot", "param", "status"};
const char* const REG_EDITS[] = {"IDC_REG1", "IDC_REG2", "IDC_REG3", "IDC_REG4"};

}  // namespace

wxSize CDownByteDlg::DialogSize() const { return DOWN_BYTE_DLG_SIZE; }

const char* CDownByteDlg::BrowseFilter() const { return BITMAP_FILTER; }

void CDownByteDlg::SetFilePath(const std::string& path) {
  m_download.m_strFilePath = path;
  // Looked at where the user picks the picture, before anything is sent; a
  // picture that fails its checks is refused by the start as before.
  const velkor::BitmapReadResult bitmap = velkor::ReadBitmapScreen(path);
  if (bitmap.ok && !bitmap.warning.empty()) m_messages.ShowMessage(bitmap.warning);
}

void CDownByteDlg::BindControls() {
  auto bindEdit = [this](const char* name, unsigned long limit, std::string* member) {
    auto* edit = XRCCTRL(*m_pWnd, name, wxTextCtrl);
    if (edit == nullptr) return;
    edit->SetMaxLength(limit);
    edit->Bind(wxEVT_TEXT, [edit, member](wxCommandEvent&) { *member = edit->GetValue().utf8_string(); });
  };
  bindEdit("IDC_SCREEN_NO", SCREEN_NO_LIMIT, &m_download.m_strScreenNo);
  for (int i = 0; i < 4; ++i) bindEdit(REG_EDITS[i], REG_LIMIT, &m_download.m_strReg[i]);
  // The kind is kept as it is clicked too, so that refreshing the controls
  // after a browse does not take the user's choice back.
  for (int kind = 0; kind < 3; ++kind) {
    if (auto* button = XRCCTRL(*m_pWnd, KIND_BUTTONS[kind], wxRadioButton))
      button->Bind(wxEVT_RADIOBUTTON, [this, kind](wxCommandEvent&) { m_download.m_nScreenKind = kind; });
  }
}

void CDownByteDlg::TransferToControls() {
  ShowFilePath(m_download.m_strFilePath);
  if (auto* number = XRCCTRL(*m_pWnd, "IDC_SCREEN_NO", wxTextCtrl))
    number->ChangeValue(wxString::FromUTF8(m_download.m_strScreenNo));
  for (int i = 0; i < 4; ++i) {
    if (auto* reg = XRCCTRL(*m_pWnd, REG_EDITS[i], wxTextCtrl)) reg->ChangeValue(wxString::FromUTF8(m_download.m_strReg[i]));
  }
  const int kind = m_download.m_nScreenKind;
  if (kind >= 0 && kind < 3) {
    if (auto* button = XRCCTRL(*m_pWnd, KIND_BUTTONS[kind], wxRadioButton)) button->SetValue(true);
  }
}

void CDownByteDlg::TransferFromControls() {
  if (auto* file = XRCCTRL(*m_pWnd, "IDC_FILE", wxTextCtrl)) m_download.m_strFilePath = file->GetValue().utf8_string();
  if (auto* number = XRCCTRL(*m_pWnd, "IDC_SCREEN_NO", wxTextCtrl))
    m_download.m_strScreenNo = number->GetValue().utf8_string();
  for (int i = 0; i < 4; ++i) {
    if (auto* reg = XRCCTRL(*m_pWnd, REG_EDITS[i], wxTextCtrl)) m_download.m_strReg[i] = reg->GetValue().utf8_string();
  }
  for (int kind = 0; kind < 3; ++kind) {
    auto* button = XRCCTRL(*m_pWnd, KIND_BUTTONS[kind], wxRadioButton);
    if (button != nullptr && button->GetValue()) m_download.m_nScreenKind = kind;
  }
}

velkor::DownloadTarget CDownByteDlg::Target() const {
  velkor::DownloadTarget target{"screen", KIND_NAMES[m_download.m_nScreenKind], std::nullopt, {}};
  if (m_download.m_nScreenKind != velkor::SCREEN_KIND_BOOT) target.number = m_download.m_strScreenNo;
  return target;
}
