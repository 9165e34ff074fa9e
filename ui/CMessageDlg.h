#pragma once
// The info window: a small modeless window with one read-only line that
// shows the last message the program gave and, when there is one, its detail
// (for example why a file or port could not be opened). The object lives as
// long as the view; its window exists only while it is open.

#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/weakref.h>

class CMessageDlg {
 public:
  CMessageDlg() = default;
  ~CMessageDlg();
  CMessageDlg(const CMessageDlg&) = delete;
  CMessageDlg& operator=(const CMessageDlg&) = delete;

  // Opens the window over `parent` unless it is open already.
  void Open(wxWindow* parent);
  // New text for the line; shown at once when the window is open.
  void SetInfo(const wxString& info);
  wxDialog* GetWindow() const { return m_pWnd.get(); }

  wxString m_strInfo;
  bool m_bOpen = false;  // true exactly while the window exists

 private:
  void OnClose(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void TransferInfo();

  wxWeakRef<wxDialog> m_pWnd;
};
