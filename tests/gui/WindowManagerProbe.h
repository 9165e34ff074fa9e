#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;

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

// Starts openbox on the display and waits until it manages windows; its pid,
// or -1 when it did not come up. StopWindowManager ends it.
pid_t StartWindowManager();
void StopWindowManager(pid_t manager);

// What another program does to a top-level window, through a connection of
// its own to the display: destroy its X window (`xdotool windowclose`, a
// manager's kill).
void DestroyWindowFromOutside(GtkWidget* window);

}  // namespace velkor::test
