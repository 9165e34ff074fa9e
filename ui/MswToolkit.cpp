#include "ui/CToolkit.h"

#include <wx/init.h>

// Windows puts a window where the program asks, at the size it asks for,
// keeps a topmost window on top, gives a menu item no shortcut its text does
// not show, and draws no box the window's style leaves out (the progress
// window has a caption only): wx's own calls already say it all.

int CToolkit::RunProgram(int&, char**) { return wxEntry(); }

wxString CToolkit::ArgumentText(const std::string& bytes) { return wxString::FromUTF8(bytes); }

const char* CToolkit::EditionText() { return "Windows 版，基于 wxWidgets 3.2"; }

void CToolkit::PrepareStart() {}

void CToolkit::MarkAsSplash(wxTopLevelWindow*) {}

void CToolkit::WithoutWindowBoxes(wxTopLevelWindow*) {}

void CToolkit::WhenFirstPlaced(wxTopLevelWindow*, std::function<void()>) {}

void CToolkit::SizeBeforeShown(wxTopLevelWindow*) {}

void CToolkit::DropStockShortcuts(wxMenuItem*) {}

// A screen reader on Windows takes a window's name from its window text,
// which for the styled text control is the program text itself; another name
// would need an accessibility object of our own.
void CToolkit::NameForScreenReaders(wxWindow*, const char*) {}

void CToolkit::DeferInputMethods() {}

void CToolkit::OpenInputMethods() {}
