/*
 * Fits the file dialog to the screen from its show event, which is skipped so that other handlers
 * still see it.
 */
#include "ui/CFileChooser.h"

CFileChooser::CFileChooser(wxWindow* parent, const wxString& title, const wxString& fileName, const wxString& filter,
                           long style)
    : wxFileDialog(parent, title, wxEmptyString, fileName, filter, style) {
  Bind(wxEVT_SHOW, &CFileChooser::OnShow, this);
}

void CFileChooser::OnShow(wxShowEvent& event) {
  event.Skip();
  if (event.IsShown()) KeepWithinScreen();
}
