#pragma once

#include <string>
#include <vector>

namespace velkor::test {

// Whether a window manager has announced itself on the display.
bool WindowManagerRunning();

// A window the window manager has taken on (_NET_CLIENT_LIST), as the
// display has it, whichever program it belongs to.
struct ManagedWindow {
  std::string title;                 // _NET_WM_NAME
  std::string type;                  // the first of _NET_WM_WINDOW_TYPE, or empty
  std::vector<std::string> actions;  // _NET_WM_ALLOWED_ACTIONS: what the user may do with it
  int x = 0, y = 0;                  // on the screen, without the manager's border
  int width = 0, height = 0;
};
std::vector<ManagedWindow> ManagedWindows();

}  // namespace velkor::test
