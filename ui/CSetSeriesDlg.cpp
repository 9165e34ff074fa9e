#include "ui/CSetSeriesDlg.h"

#include "ui/CCompactStyle.h"
#include "ui/CVelkorApp.h"

#include <cstdlib>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/xrc/xmlres.h>

#include "link/PortNames.h"
#include "link/SerialSettings.h"

namespace {
const wxSize SET_SERIES_DLG_SIZE(230, 82);  // dialog units
}

CSetSeriesDlg::CSetSeriesDlg(velkor::CControllerSession& session) : m_session(session) {
  const velkor::SerialSettings start = velkor::StartSerialSettings();
  m_strPort = wxString::FromUTF8(start.port);
  m_strBaud = std::to_string(start.baud);
  m_session.ChooseSettings(start.port, start.baud);
}

int CSetSeriesDlg::DoModal(wxWindow* parent) {
  wxDialog dialog;
  if (!CVelkorApp::Dialogs().LoadDialog(&dialog, parent, "IDD_SET_SERIES")) return wxID_CANCEL;
  dialog.SetClientSize(dialog.ConvertDialogToPixels(SET_SERIES_DLG_SIZE));
  CCompactStyle::FitDropDowns(&dialog);
  dialog.CentreOnParent();
  dialog.Bind(wxEVT_BUTTON, &CSetSeriesDlg::OnConfirm, this, wxID_OK);
  dialog.Bind(wxEVT_BUTTON, &CSetSeriesDlg::OnRescan, this, XRCID("IDC_RESCAN"));
  // There is no cancel button, and wx would let Escape and the close box
  // press "确认" instead: both must leave without applying anything.
  dialog.Bind(wxEVT_CLOSE_WINDOW, [&dialog](wxCloseEvent&) { dialog.EndModal(wxID_CANCEL); });
  dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
      dialog.EndModal(wxID_CANCEL);
    else
      event.Skip();
  });
  m_pWnd = &dialog;
  TransferToControls();
  const int result = dialog.ShowModal();
  m_pWnd = nullptr;
  return result;
}

void CSetSeriesDlg::ListPorts(const wxString& portName) {
  auto* port = XRCCTRL(*m_pWnd, "IDC_PORT", wxComboBox);
  if (!port) return;
  port->Clear();
  for (const velkor::ComPort& offered : velkor::OfferedComPorts())
    port->Append(wxString::FromUTF8(velkor::PortLabel(offered)));
  port->Append(wxString::FromUTF8(velkor::SIM_PORT_LABEL));
  // A port listed shows as the list has it; a typed one as it was typed.
  const wxString shown = wxString::FromUTF8(velkor::PortShownAs(portName.utf8_string()));
  for (unsigned int i = 0; i < port->GetCount(); ++i) {
    if (velkor::PortNameOfLabel(port->GetString(i).utf8_string()) == portName.utf8_string()) {
      port->SetSelection(static_cast<int>(i));
      return;
    }
  }
  port->SetValue(shown);
}

void CSetSeriesDlg::TransferToControls() {
  ListPorts(m_strPort);
  if (auto* baud = XRCCTRL(*m_pWnd, "IDC_BAUD", wxChoice)) baud->SetStringSelection(m_strBaud);
}

void CSetSeriesDlg::OnRescan(wxCommandEvent&) {
  if (auto* port = XRCCTRL(*m_pWnd, "IDC_PORT", wxComboBox))
    ListPorts(wxString::FromUTF8(velkor::PortNameOfLabel(port->GetValue().utf8_string())));
}

void CSetSeriesDlg::OnConfirm(wxCommandEvent&) {
  if (auto* port = XRCCTRL(*m_pWnd, "IDC_PORT", wxComboBox))
    m_strPort = wxString::FromUTF8(velkor::PortNameOfLabel(port->GetValue().utf8_string()));
  if (auto* baud = XRCCTRL(*m_pWnd, "IDC_BAUD", wxChoice)) m_strBaud = baud->GetStringSelection();
  m_pWnd->EndModal(wxID_OK);
  const velkor::SerialSettings chosen{m_strPort.utf8_string(), std::atoi(m_strBaud.utf8_string().c_str())};
  m_session.ChooseSettings(chosen.port, chosen.baud);
  // Not being able to keep them for the next start spoils nothing of this
  // run, so it is not worth a message box.
  std::string reason;
  velkor::WriteSerialSettings(chosen, &reason);
}
