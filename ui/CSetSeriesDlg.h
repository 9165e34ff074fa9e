#pragma once
// The serial settings dialog: the user picks the port and the baud rate, which
// it hands to the controller session. New settings take effect the next time
// the port is opened.

#include <wx/dialog.h>
#include <wx/string.h>

#include "link/ControllerSession.h"

class CSetSeriesDlg {
 public:
  // `session` must outlive the dialog.
  explicit CSetSeriesDlg(velkor::CControllerSession& session) : m_session(session) {}
  CSetSeriesDlg(const CSetSeriesDlg&) = delete;
  CSetSeriesDlg& operator=(const CSetSeriesDlg&) = delete;

  // Runs the dialog modally over `parent`. "确认" takes both combos and
  // hands them to the session; the close box and Escape leave everything as
  // it was.
  int DoModal(wxWindow* parent);

  // The window while the dialog runs, else null.
  wxDialog* GetWindow() const { return m_pWnd; }

  wxString m_strBaud = "9600";
  wxString m_strPort = "COM1";  // as the user wrote it; also names the port in the connect failure

 private:
  void OnConfirm(wxCommandEvent& event);
  void TransferToControls();

  velkor::CControllerSession& m_session;
  wxDialog* m_pWnd = nullptr;
};
