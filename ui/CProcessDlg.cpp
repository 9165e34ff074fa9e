#include "ui/CProcessDlg.h"

#include <algorithm>

#include <gtk/gtk.h>

#include <wx/xrc/xmlres.h>

#include "ui/CCompactStyle.h"

namespace {
const wxSize PROCESS_DLG_SIZE(170, 15);  // dialog units

// A window manager gives a dialog minimise, maximise and close boxes unless
// told otherwise; this window has its caption and nothing else. Told once it
// is shown: wx sets the window's decorations itself on the way.
void KeepCaptionOnly(wxDialog* dialog) {
  GtkWidget* widget = dialog->GetHandle();
  gtk_window_set_deletable(GTK_WINDOW(widget), FALSE);
  gtk_widget_realize(widget);
  GdkWindow* window = gtk_widget_get_window(widget);
  gdk_window_set_decorations(window, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE));
  gdk_window_set_functions(window, GDK_FUNC_MOVE);
}

// Centred over the place of `owner`, which the transfer has hidden.
void StandOver(wxDialog* dialog, wxWindow* owner) {
  if (owner == nullptr) {
    dialog->CentreOnScreen();
    return;
  }
  const wxRect place = owner->GetScreenRect();
  const wxSize size = dialog->GetSize();
  dialog->Move(place.x + (place.width - size.x) / 2, place.y + (place.height - size.y) / 2);
}
}  // namespace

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
  dialog->Show();
  KeepCaptionOnly(dialog);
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
