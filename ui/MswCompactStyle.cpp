#include "ui/CCompactStyle.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

// A Windows edit box draws its text within the height dialog units give it,
// and a progress bar fills its whole rectangle. Only the edit box's side
// margins, which Windows makes wide for an East Asian font, take the last
// character of a register name ("S0000" in a box 26 units wide): they
// shrink to a pixel.
void CCompactStyle::Apply(wxWindow* control) {
  if (auto* box = dynamic_cast<wxTextCtrl*>(control)) box->SetMargins(1, -1);
}

void CCompactStyle::FillWithBar(wxWindow*) {}

void CCompactStyle::FitDropDown(wxChoice* list) { list->SetSize(wxSize(list->GetSize().x, list->GetBestSize().y)); }
