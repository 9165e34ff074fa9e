#include "ui/CCompactStyle.h"

// A Windows edit box draws its text within the height dialog units give it,
// and a progress bar fills its whole rectangle: nothing to change.
void CCompactStyle::Apply(wxWindow*) {}

void CCompactStyle::FillWithBar(wxWindow*) {}
