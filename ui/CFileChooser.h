#pragma once
// The program's file chooser: GTK's own, kept within the screen. GTK sizes
// its chooser from the font alone (some 1100 x 820 pixels at the default
// font, 1420 x 1060 at 13 points), so on a small screen or with a larger
// font it is bigger than the screen. A window manager shrinks it; on a
// display without one, its buttons would lie beyond the screen's edges.
// Windows' own chooser keeps itself on the screen.

#include <wx/filedlg.h>

class CFileChooser : public wxFileDialog {
 public:
  // `fileName` is offered in the chooser's name box; `filter` is a wx
  // wildcard ("描述 (*.qzc)|*.qzc"); `style` takes the wxFD_ flags.
  CFileChooser(wxWindow* parent, const wxString& title, const wxString& fileName, const wxString& filter, long style);

 private:
  void OnShow(wxShowEvent& event);
  // Shrinks the chooser to a share of the screen's free area and centres it
  // there, when GTK made it larger than that area; else leaves it be.
  void KeepWithinScreen();
};
