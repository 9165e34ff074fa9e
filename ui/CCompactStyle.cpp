#include "ui/CCompactStyle.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

namespace {

// Calls `apply` with every control of type T inside `window`, at any depth.
template <typename T, typename Apply>
void ForEachInside(wxWindow* window, const Apply& apply) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* control = dynamic_cast<T*>(child)) {
      apply(control);
    } else {
      ForEachInside<T>(child, apply);
    }
  }
}

}  // namespace

void CCompactStyle::ApplyToTextBoxes(wxWindow* dialog) {
  ForEachInside<wxTextCtrl>(dialog, [](wxTextCtrl* box) {
    if (!box->IsMultiLine()) Apply(box);
  });
}

void CCompactStyle::FitDropDowns(wxWindow* dialog) { ForEachInside<wxChoice>(dialog, FitDropDown); }
