#include "ui/CProcessDlg.h"

#include <algorithm>

#include <wx/xrc/xmlres.h>

namespace {
const wxSize PROCESS_DLG_SIZE(170, 15);  // dialog units
}

CProcessDlg::~CProcessDlg() { Destroy(); }

void CProcessDlg::Create(wxWindow* owner) {
  Destroy();
  wxDialog* dialog = wxXmlResource::Get()->LoadDialog(owner, "IDD_PROCESS");
  if (dialog == nullptr) return;
  m_pWnd = dialog;
  dialog->SetClientSize(dialog->ConvertDialogToPixels(PROCESS_DLG_SIZE));
  // Only the transfer ends the window; a close request merely hides it.
  dialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Close(); });
  m_ctrlProgress = XRCCTRL(*dialog, "IDC_PROGRESS", wxGauge);
  m_nRange = 0;
  m_nStep = 1;
  m_nPos = 0;
  ShowPos();
  dialog->CentreOnScreen();
  dialog->Show();
}

void CProcessDlg::Destroy() {
  m_ctrlProgress = nullptr;
  delete m_pWnd.get();
  m_pWnd = nullptr;
}

void CProcessDlg::SetRange(int maximum) {
  m_nRange = std::clamp(maximum, 0, 0xFFFF);
  m_nPos = std::min(m_nPos, m_nRange);
  ShowPos();
}

void CProcessDlg::SetStep(int step) { m_nStep = step; }

void CProcessDlg::Step() {
  m_nPos = std::clamp(m_nPos + m_nStep, 0, m_nRange);
  ShowPos();
}

void CProcessDlg::Close() {
  if (m_pWnd) m_pWnd->Hide();
}

void CProcessDlg::ShowPos() {
  if (!m_pWnd || m_ctrlProgress == nullptr) return;
  // A gauge cannot have an empty range; range 0 shows as an empty bar.
  m_ctrlProgress->SetRange(std::max(m_nRange, 1));
  m_ctrlProgress->SetValue(m_nPos);
}
