#pragma once
// What the program asks of its toolkit beyond wx's own calls: hints to the
// window manager, the menus' shortcuts, names for screen readers. Under GTK
// these make the windows behave as the program means them to; on Windows
// wx's native windows already do, and most of these leave them be.

#include <functional>
#include <string>

#include <wx/string.h>

class wxMenuItem;
class wxTopLevelWindow;
class wxWindow;

class CToolkit {
 public:
  // Starts the toolkit and runs the application object until it ends; its
  // exit code (-1 when it could not start). The application takes its
  // arguments from `argv` where those are the system's own (UTF-8 under
  // GTK), from the wide-character command line on Windows, where `argv` is
  // in the ANSI code page and loses any character outside it.
  static int RunProgram(int& argc, char** argv);
  // An argument of the command line (CommandLineArguments' bytes) as the
  // toolkit's own argv holds it: converted in the locale under GTK, empty
  // where it cannot be; the UTF-8 of the wide command line on Windows.
  static wxString ArgumentText(const std::string& bytes);
  // The About box's line naming this edition, e.g. "Linux 版，基于 wxWidgets
  // 3.2 (GTK 3)".
  static const char* EditionText();
  // Called before the toolkit starts, in the application's constructor.
  static void PrepareStart();
  // `window` is a start-up picture: kept above the frame that opens after it.
  static void MarkAsSplash(wxTopLevelWindow* window);
  // No close, minimise or maximise box on `window`, whatever the window
  // manager would add; its caption stays. Before the window first shows.
  static void WithoutWindowBoxes(wxTopLevelWindow* window);
  // Calls `placed` once, when the window manager has mapped `window` and
  // placed it; never where windows stand where the program puts them.
  static void WhenFirstPlaced(wxTopLevelWindow* window, std::function<void()> placed);
  // Gives `window` its full size before it first shows, where the toolkit
  // would create it smaller while it waits for the window manager.
  static void SizeBeforeShown(wxTopLevelWindow* window);
  // Takes from `item` any shortcut the toolkit gave it on its own: only the
  // shortcuts that menu texts show reach a command.
  static void DropStockShortcuts(wxMenuItem* item);
  // The name by which a screen reader announces `window`, a control that
  // draws its text itself.
  static void NameForScreenReaders(wxWindow* window, const char* name);
  // Windows realised between these two calls open the system's input
  // method only when they first take input; OpenInputMethods lets them open
  // it as they always do. For the main window's first drawing, which takes
  // no input.
  static void DeferInputMethods();
  static void OpenInputMethods();
};
