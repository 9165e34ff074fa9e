#include "ui/CSplashWnd.h"

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include "ui/CToolkit.h"

bool CSplashWnd::s_bShowSplash = false;
CSplashWnd* CSplashWnd::s_pSplashWnd = nullptr;

void CSplashWnd::EnableSplash(bool enable) { s_bShowSplash = enable; }

void CSplashWnd::ShowSplash(wxWindow* owner, const wxString& imagePath) {
  if (!s_bShowSplash || s_pSplashWnd != nullptr) return;
  if (imagePath.empty() || !wxFileName::FileExists(imagePath)) return;
  wxImage image;
  {
    wxLogNull quiet;  // an unreadable picture is no reason to bother the user
    if (!image.LoadFile(imagePath, wxBITMAP_TYPE_PNG)) return;
  }
  s_pSplashWnd = new CSplashWnd(owner, wxBitmap(image));
  // Under a window manager a picture mapped before its frame takes the
  // frame's place: the frame lands in a corner. So the picture comes up as
  // soon as its frame does.
  if (owner != nullptr && !owner->IsShown()) {
    owner->Bind(wxEVT_SHOW, &CSplashWnd::OnOwnerShown);
    return;
  }
  s_pSplashWnd->Show();
  s_pSplashWnd->Update();
}

void CSplashWnd::OnOwnerShown(wxShowEvent& event) {
  event.Skip();
  if (!event.IsShown()) return;
  if (auto* owner = wxDynamicCast(event.GetEventObject(), wxWindow)) owner->Unbind(wxEVT_SHOW, &CSplashWnd::OnOwnerShown);
  if (s_pSplashWnd == nullptr) return;
  s_pSplashWnd->Show();
  s_pSplashWnd->Raise();
  s_pSplashWnd->Update();
}

CSplashWnd::CSplashWnd(wxWindow* owner, const wxBitmap& picture)
    : wxFrame(owner, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP),
      m_bitmap(picture),
      m_timer(this, 1) {
  CToolkit::MarkAsSplash(this);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetClientSize(m_bitmap.GetWidth(), m_bitmap.GetHeight());
  // Centred on the screen: the owner frame is not shown yet.
  CentreOnScreen();
  Bind(wxEVT_PAINT, &CSplashWnd::OnPaint, this);
  Bind(wxEVT_TIMER, &CSplashWnd::OnTimer, this);
  m_timer.StartOnce(SPLASH_MILLISECONDS);
}

CSplashWnd::~CSplashWnd() {
  if (s_pSplashWnd == this) s_pSplashWnd = nullptr;
}

void CSplashWnd::HideSplash() {
  CSplashWnd* splash = s_pSplashWnd;
  if (splash == nullptr) return;
  // Forget it now: the window itself goes only at the next idle time, and
  // events until then must pass as usual.
  s_pSplashWnd = nullptr;
  splash->m_timer.Stop();
  wxWindow* owner = splash->GetParent();
  splash->Hide();
  splash->Destroy();
  if (owner != nullptr) {
    owner->Refresh();
    owner->Update();
  }
}

bool CSplashWnd::FilterEvent(const wxEvent& event) {
  if (s_pSplashWnd == nullptr) return false;
  static const wxEventType PRESSES[] = {
      wxEVT_KEY_DOWN,   wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN,
      wxEVT_AUX1_DOWN,  wxEVT_AUX2_DOWN,
  };
  for (wxEventType type : PRESSES) {
    if (event.GetEventType() == type) {
      HideSplash();
      return true;
    }
  }
  return false;
}

void CSplashWnd::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.DrawBitmap(m_bitmap, 0, 0);
}

void CSplashWnd::OnTimer(wxTimerEvent&) { HideSplash(); }
