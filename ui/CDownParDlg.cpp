/*
 * Supplies the size, file filter and page number field of a download dialog built on shared
 * helpers; the values live in m_download.
 */
#include "ui/CDownParDlg.h"

#include "common/Messages.h"

namespace {
const wxSize DOWN_PAR_DLG_SIZE(190, 82);  // dialog units
const char* const REGISTER_FILTER = "KORVA Files(*.dat)|*.dat|All Files(*.*)|*.*";
}  // namespace

wxSize CDownParDlg::DialogSize() const { return DOWN_PAR_DLG_SIZE; }

const char* CDownParDlg::BrowseFilter() const { return REGISTER_FILTER; }

void CDownParDlg::BindControls() { BindNumberField("IDC_PAGE_NO", m_download.m_strPageNo); }

void CDownParDlg::TransferToControls() {
  ShowFilePath(m_download.m_strFilePath);
  ShowNumberField("IDC_PAGE_NO", m_download.m_strPageNo);
}

// Shows the range message and returns false when IsWireNumber rejects the page number text.
bool CDownParDlg::CheckNumbers() {
  if (velkor::IsWireNumber(m_download.m_strPageNo)) return true;
  m_messages.ShowMessage(velkor::MSG_PAGE_NUMBER_RANGE);
  return false;
}
