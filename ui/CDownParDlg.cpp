#include "ui/CDownParDlg.h"

#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace {
const wxSize DOWN_PAR_DLG_SIZE(190, 82);  // dialog units
const char* const REGISTER_FILTER = "KORVA Files(*.dat)|*.dat|All Files(*.*)|*.*";
constexpr unsigned long PAGE_NO_LIMIT = 4;
}  // namespace

wxSize CDownParDlg::DialogSize() const { return DOWN_PAR_DLG_SIZE; }

const char* CDownParDlg::BrowseFilter() const { return REGISTER_FILTER; }

void CDownParDlg::BindControls() {
  if (auto* page = XRCCTRL(*m_pWnd, "IDC_PAGE_NO", wxTextCtrl)) {
    page->SetMaxLength(PAGE_NO_LIMIT);
    page->Bind(wxEVT_TEXT, [this, page](wxCommandEvent&) { m_download.m_strPageNo = page->GetValue().utf8_string(); });
  }
}

void CDownParDlg::TransferToControls() {
  ShowFilePath(m_download.m_strFilePath);
  if (auto* page = XRCCTRL(*m_pWnd, "IDC_PAGE_NO", wxTextCtrl))
    page->ChangeValue(wxString::FromUTF8(m_download.m_strPageNo));
}
