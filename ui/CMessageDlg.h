#pragma once
// The info window: a small modeless window that shows the session's history
// (connects, disconnects, compiles with their outcome, downloads, failures
// with their detail), each line after its time, and lets the user copy it
// or clear it. The object lives as long as the view and keeps the history;
// its window exists only while it is open.

#include <string>

#include <wx/dialog.h>
#include <wx/weakref.h>

#include "common/SessionLog.h"

class CMessageDlg {
 public:
  CMessageDlg() = default;
  ~CMessageDlg();
  CMessageDlg(const CMessageDlg&) = delete;
  CMessageDlg& operator=(const CMessageDlg&) = delete;

  // Opens the window over `parent` unless it is open already.
  void Open(wxWindow* parent);
  // A new line of history, and background for the last one (UTF-8); shown
  // at once when the window is open.
  void Add(const std::string& text);
  void AddDetail(const std::string& text);
  // The history onto the clipboard as text; emptied.
  void Copy();
  void Clear();
  wxDialog* GetWindow() const { return m_pWnd.get(); }

  velkor::CSessionLog m_log;
  bool m_bOpen = false;  // true exactly while the window exists

 private:
  void OnClose(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void TransferInfo();

  wxWeakRef<wxDialog> m_pWnd;
};
