#include "ui/CCompactStyle.h"

#include <wx/choice.h>

// A Windows edit box draws its text within the height dialog units give it,
// and a progress bar fills its whole rectangle: nothing to change.
void CCompactStyle::Apply(wxWindow*) {}

void CCompactStyle::FillWithBar(wxWindow*) {}

void CCompactStyle::FitDropDowns(wxWindow* dialog) {
  for (wxWindow* child : dialog->GetChildren()) {
    if (auto* list = dynamic_cast<wxChoice*>(child)) {
      list->SetSize(wxSize(list->GetSize().x, list->GetBestSize().y));
    } else {
      FitDropDowns(child);
    }
  }
}
