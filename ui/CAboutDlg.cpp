/*
 * Loads the About box from its XRC resource, fills in the edition text and runs it modally.
 */
#include "ui/CAboutDlg.h"
#include "ui/CVelkorApp.h"

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "ui/CToolkit.h"

namespace {
const wxSize ABOUT_DLG_SIZE(249, 101);  // dialog units
}

int CAboutDlg::DoModal(wxWindow* parent) {
  wxDialog dialog;
  if (!CVelkorApp::Dialogs().LoadDialog(&dialog, parent, "IDD_ABOUTBOX")) return wxID_CANCEL;
  if (auto* edition = XRCCTRL(dialog, "IDC_ABOUT_PLATFORM", wxStaticText))
    edition->SetLabel(wxString::FromUTF8(CToolkit::EditionText()));
  // Dialog units depend on the dialog's font, so the conversion comes after loading, and centring
  // after the size is final.
  dialog.SetClientSize(dialog.ConvertDialogToPixels(ABOUT_DLG_SIZE));
  dialog.CentreOnParent();
  return dialog.ShowModal();
}
