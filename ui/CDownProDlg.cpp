#include "ui/CDownProDlg.h"

#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace {
const wxSize DOWN_PRO_DLG_SIZE(190, 82);  // dialog units
const char* const OBJECT_FILTER = "KORVA Files(*.qzo)|*.qzo|All Files(*.*)|*.*";
constexpr unsigned long PROG_NO_LIMIT = 4;
}  // namespace

wxSize CDownProDlg::DialogSize() const { return DOWN_PRO_DLG_SIZE; }

const char* CDownProDlg::BrowseFilter() const { return OBJECT_FILTER; }

void CDownProDlg::BindControls() {
  if (auto* number = XRCCTRL(*m_pWnd, "IDC_PROG_NO", wxTextCtrl)) {
    number->SetMaxLength(PROG_NO_LIMIT);
    number->Bind(wxEVT_TEXT, [this, number](wxCommandEvent&) {
      m_download.m_strProgNo = number->GetValue().utf8_string();
    });
  }
}

void CDownProDlg::TransferToControls() {
  ShowFilePath(m_download.m_strFilePath);
  if (auto* number = XRCCTRL(*m_pWnd, "IDC_PROG_NO", wxTextCtrl))
    number->ChangeValue(wxString::FromUTF8(m_download.m_strProgNo));
}
