#pragma once
// The serial settings dialog: the user picks the port and the baud rate of
// the one serial port object, which this dialog owns for the whole run. The
// view and the download dialogs reach that object through m_pSerial. New
// settings take effect the next time the port is opened.

#include <wx/dialog.h>
#include <wx/string.h>

#include "link/SerialPort.h"

class CSetSeriesDlg {
 public:
  CSetSeriesDlg() = default;
  CSetSeriesDlg(const CSetSeriesDlg&) = delete;
  CSetSeriesDlg& operator=(const CSetSeriesDlg&) = delete;

  // Runs the dialog modally over `parent`. "确认" takes both combos and
  // writes the port number and baud rate into *m_pSerial; the close box and
  // Escape leave everything as it was.
  int DoModal(wxWindow* parent);

  // The window while the dialog runs, else null.
  wxDialog* GetWindow() const { return m_pWnd; }

  // atoi of the port text after its first three characters: "COM2" gives
  // 2, "COM10" 10, a text of three characters or fewer 0.
  static int PortNumber(const wxString& port);

  wxString m_strBaud = "9600";
  wxString m_strPort = "COM1";  // as the user wrote it; also names the port in the connect failure
  velkor::CSerialPort m_serial;
  velkor::CSerialPort* m_pSerial = &m_serial;

 private:
  void OnConfirm(wxCommandEvent& event);
  void TransferToControls();

  wxDialog* m_pWnd = nullptr;
};
