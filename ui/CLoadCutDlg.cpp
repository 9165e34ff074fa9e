#include "ui/CLoadCutDlg.h"

#include <cstdio>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ui/CCompactStyle.h"
#include "ui/CFileChooser.h"
#include "ui/CVelkorApp.h"
#include "ui/Resource.h"

using velkor::ui::U8;

namespace {
const wxSize LOAD_CUT_DLG_SIZE(187, 98);  // dialog units
const char* const CUT_FILTER = "CAXA文件 Files(*.cut)|*.cut|All Files(*.*)|*.*";
}  // namespace

wxString CLoadCutDlg::FormatCoefficient(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", 6, static_cast<double>(value));
  return text;
}

int CLoadCutDlg::DoModal(wxWindow* parent) {
  wxDialog dialog;
  if (!CVelkorApp::Dialogs().LoadDialog(&dialog, parent, "IDD_LOAD_CUT")) return wxID_CANCEL;
  dialog.SetClientSize(dialog.ConvertDialogToPixels(LOAD_CUT_DLG_SIZE));
  CCompactStyle::ApplyToTextBoxes(&dialog);
  dialog.CentreOnParent();
  dialog.Bind(wxEVT_BUTTON, &CLoadCutDlg::OnBrowse, this, XRCID("IDC_CUT_BROWSE"));
  // The conversion behind "载入/转换" is not there yet: the click, and Enter
  // through the default button, leave the dialog as it is.
  dialog.Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, XRCID("IDC_CUT_LOAD"));
  m_pWnd = &dialog;
  Refresh();
  XRCCTRL(dialog, "IDC_CUT_LOAD", wxButton)->SetFocus();
  const int result = dialog.ShowModal();
  m_pWnd = nullptr;
  return result;
}

void CLoadCutDlg::Refresh() {
  XRCCTRL(*m_pWnd, "IDC_CUT_PATH", wxTextCtrl)->ChangeValue(m_strPath);
  XRCCTRL(*m_pWnd, "IDC_CUT_COEF", wxTextCtrl)->ChangeValue(FormatCoefficient(m_fPulseCoef));
}

void CLoadCutDlg::OnBrowse(wxCommandEvent&) {
  // The box takes any name, also one that does not exist yet: a save
  // chooser (without its replace prompt) lets the user type one.
  CFileChooser chooser(m_pWnd, U8("选择CUT文件"), wxEmptyString, U8(CUT_FILTER), wxFD_SAVE);
  if (chooser.ShowModal() == wxID_OK) m_strPath = chooser.GetPath();
  Refresh();
}
