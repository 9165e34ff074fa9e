/*
 * Gives the shared download dialog what it needs for a program: size, file filter, the number box
 * and the check made before sending.
 */
#include "ui/CDownProDlg.h"

#include "common/Messages.h"

namespace {
const wxSize DOWN_PRO_DLG_SIZE(190, 82);  // dialog units
const char* const OBJECT_FILTER = "KORVA Files(*.qzo)|*.qzo|All Files(*.*)|*.*";
}  // namespace

wxSize CDownProDlg::DialogSize() const { return DOWN_PRO_DLG_SIZE; }

const char* CDownProDlg::BrowseFilter() const { return OBJECT_FILTER; }

void CDownProDlg::BindControls() { BindNumberField("IDC_PROG_NO", m_download.m_strProgNo); }

void CDownProDlg::TransferToControls() {
  ShowFilePath(m_download.m_strFilePath);
  ShowNumberField("IDC_PROG_NO", m_download.m_strProgNo);
}

// Start() asks this before anything is sent; false leaves the dialog open for a correction.
bool CDownProDlg::CheckNumbers() {
  if (velkor::IsWireNumber(m_download.m_strProgNo)) return true;
  m_messages.ShowMessage(velkor::MSG_PROGRAM_NUMBER_RANGE);
  return false;
}
