#include "ui/CProcessDlg.h"

#include <algorithm>

#include <wx/xrc/xmlres.h>

#include "ui/CCompactStyle.h"
#include "ui/CToolkit.h"
#include "ui/CVelkorApp.h"

namespace {
const wxSize PROCESS_DLG_SIZE(170, 15);  // dialog units

// Centred over the place of `owner`, which the transfer has hidden.
void StandOver(wxDialog* dialog, wxWindow* owner) {
  if (owner == nullptr) {
    dialog->CentreOnScreen();
    return;
  }
  const wxRect place = owner->GetScreenRect();
  // No manager frames the window, but wx counts a dialog's frame in its size.
  const wxSize size = dialog->GetClientSize();
  dialog->Move(place.x + (place.width - size.x) / 2, place.y + (place.height - size.y) / 2);
}
}  // namespace

CProcessDlg::~CProcessDlg() { Destroy(); }

void CProcessDlg::Create(wxWindow* owner) {
  Destroy();
  wxDialog* dialog = CVelkorApp::Dialogs().LoadDialog(owner, "IDD_PROCESS");
  if (dialog == nullptr) return;
  m_pWnd = dialog;
  dialog->SetClientSize(dialog->ConvertDialogToPixels(PROCESS_DLG_SIZE));
  // Only the transfer ends the window; a close request merely hides it.
  dialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Close(); });
  m_ctrlProgress = XRCCTRL(*dialog, "IDC_PROGRESS", wxGauge);
  if (m_ctrlProgress != nullptr) {
    // The bar is the window: the theme's thin bar would leave it empty.
    m_ctrlProgress->SetSize(wxRect(wxPoint(0, 0), dialog->GetClientSize()));
    CCompactStyle::FillWithBar(m_ctrlProgress);
  }
  m_nRange = 0;
  m_nStep = 1;
  m_nPos = 0;
  ShowPos();
  StandOver(dialog, owner);
  CToolkit::WithoutWindowBoxes(dialog);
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
