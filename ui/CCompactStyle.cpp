#include "ui/CCompactStyle.h"

#include <wx/textctrl.h>

void CCompactStyle::ApplyToTextBoxes(wxWindow* dialog) {
  for (wxWindow* child : dialog->GetChildren()) {
    auto* box = dynamic_cast<wxTextCtrl*>(child);
    if (box != nullptr && !box->IsMultiLine()) {
      Apply(box);
    } else {
      ApplyToTextBoxes(child);
    }
  }
}
