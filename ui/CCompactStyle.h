#pragma once
// A compact look for the small text boxes of the dialogs. GTK's default theme
// pads an entry by 8 pixels a side and wants some 34 pixels of height, so a
// box laid out in dialog units (a character cell of 10 x 15, a register name
// of 26 x 12) shows only slivers of its text. The style keeps each box's
// place and size and gives the room to the text instead. Windows' own edit
// boxes and bars are what dialog units were made for: there the style
// leaves them as they are.

#include <wx/window.h>

class wxChoice;

class CCompactStyle {
 public:
  // The compact style for one text box.
  static void Apply(wxWindow* control);
  // The compact style for every single-line text box inside `dialog`.
  static void ApplyToTextBoxes(wxWindow* dialog);
  // Every drop-down list inside `dialog` as high as its text needs. Windows
  // draws a list's closed field within the height it is given, and the 12
  // dialog units of the layout are less than a Chinese font needs there; GTK
  // sizes the field itself, so there it stays as laid out.
  static void FitDropDowns(wxWindow* dialog);
  // A progress bar drawn over its whole height, not as the theme's thin line.
  static void FillWithBar(wxWindow* bar);

 private:
  // One drop-down list of FitDropDowns.
  static void FitDropDown(wxChoice* list);
};
