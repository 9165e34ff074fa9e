#pragma once
// The start-up picture: shown over the main frame for 2000 ms, or until the
// first key press or mouse click anywhere in the program, which it swallows.

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

class CSplashWnd : public wxFrame {
 public:
  static constexpr int SPLASH_MILLISECONDS = 2000;

  ~CSplashWnd() override;

  // Set once at start-up; off when the shell starts the program as a server.
  static void EnableSplash(bool enable);
  // Shows the picture in `imagePath` over `owner`, unless the switch is off or
  // a picture is already up. A missing or unreadable picture shows nothing and
  // says nothing: the program starts the same without it.
  static void ShowSplash(wxWindow* owner, const wxString& imagePath);
  static void HideSplash();
  // True (and the picture goes) when a picture is up and `event` is a key
  // press or a mouse button press: the event is then consumed.
  static bool FilterEvent(const wxEvent& event);
  // The picture on the screen, or null.
  static CSplashWnd* Current() { return s_pSplashWnd; }

 private:
  CSplashWnd(wxWindow* owner, const wxBitmap& picture);
  void OnPaint(wxPaintEvent& event);
  void OnTimer(wxTimerEvent& event);
  static void OnOwnerShown(wxShowEvent& event);

  static bool s_bShowSplash;
  static CSplashWnd* s_pSplashWnd;

  wxBitmap m_bitmap;
  wxTimer m_timer;
};
