#pragma once
// A top-level window whose native window another program destroyed (a
// window manager's kill, `xdotool windowclose`): the toolkit would tear the
// window down under wx's feet and the next X request on it ends the
// program. CForeignClose keeps the window object alive and hands the event
// on as an ordinary close request, so the program asks to save and ends as
// its 退出 command does.

#include <functional>

class wxTopLevelWindow;

class CForeignClose {
 public:
  // Calls `onLost` (from the event loop, once) when `window`'s native window
  // is destroyed from outside. `window` must outlive the watch.
  static void Watch(wxTopLevelWindow& window, std::function<void()> onLost);
};
