#pragma once
// The serial settings dialog: the user picks the port and the baud rate, which
// it hands to the controller session and keeps for the next start. New
// settings take effect the next time the port is opened.

#include <wx/dialog.h>
#include <wx/string.h>

#include "link/ControllerSession.h"

class CSetSeriesDlg {
 public:
  // `session` must outlive the dialog. Starts from the settings the last
  // run kept (or this run's --port mapping) and hands them to the session.
  explicit CSetSeriesDlg(velkor::CControllerSession& session);
  CSetSeriesDlg(const CSetSeriesDlg&) = delete;
  CSetSeriesDlg& operator=(const CSetSeriesDlg&) = delete;

  // Runs the dialog modally over `parent`. "确认" takes both combos, hands
  // them to the session and keeps them; the close box and Escape leave
  // everything as it was. "刷新" lists the ports present again.
  int DoModal(wxWindow* parent);

  // The window while the dialog runs, else null.
  wxDialog* GetWindow() const { return m_pWnd; }

  wxString m_strBaud = "9600";
  // The port name as chosen or typed ("COM5", a device path, "sim"); also
  // names the port in the connect failure.
  wxString m_strPort = "COM1";

 private:
  void OnConfirm(wxCommandEvent& event);
  void OnRescan(wxCommandEvent& event);
  // Fills the port list and shows `portName` in it.
  void ListPorts(const wxString& portName);
  void TransferToControls();

  velkor::CControllerSession& m_session;
  wxDialog* m_pWnd = nullptr;
};
