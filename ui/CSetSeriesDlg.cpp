#include "ui/CSetSeriesDlg.h"
#include "ui/CVelkorApp.h"

#include <cstdlib>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/xrc/xmlres.h>

namespace {
const wxSize SET_SERIES_DLG_SIZE(150, 82);  // dialog units
}

int CSetSeriesDlg::DoModal(wxWindow* parent) {
  wxDialog dialog;
  if (!CVelkorApp::Dialogs().LoadDialog(&dialog, parent, "IDD_SET_SERIES")) return wxID_CANCEL;
  dialog.SetClientSize(dialog.ConvertDialogToPixels(SET_SERIES_DLG_SIZE));
  dialog.CentreOnParent();
  dialog.Bind(wxEVT_BUTTON, &CSetSeriesDlg::OnConfirm, this, wxID_OK);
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

void CSetSeriesDlg::TransferToControls() {
  if (auto* port = XRCCTRL(*m_pWnd, "IDC_PORT", wxComboBox)) {
    // A typed port that is not in the list still shows as it was typed.
    if (!port->SetStringSelection(m_strPort)) port->SetValue(m_strPort);
  }
  if (auto* baud = XRCCTRL(*m_pWnd, "IDC_BAUD", wxChoice)) baud->SetStringSelection(m_strBaud);
}

void CSetSeriesDlg::OnConfirm(wxCommandEvent&) {
  if (auto* port = XRCCTRL(*m_pWnd, "IDC_PORT", wxComboBox)) m_strPort = port->GetValue();
  if (auto* baud = XRCCTRL(*m_pWnd, "IDC_BAUD", wxChoice)) m_strBaud = baud->GetStringSelection();
  m_pWnd->EndModal(wxID_OK);
  m_session.ChooseSettings(m_strPort.utf8_string(), std::atoi(m_strBaud.utf8_string().c_str()));
}
