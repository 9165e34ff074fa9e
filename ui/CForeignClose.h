#pragma once
// A top-level window whose native window another program destroyed (a window
// manager's kill, `xdotool windowclose`). GTK would tear the widget down
// under wx's feet, and the X server answers every request still under way
// for the vanished window (a drawing of the editor, the freeing of its
// pictures) with an error that GDK takes as fatal. CForeignClose keeps the
// window object alive and hands the loss on as an ordinary close request, so
// the program asks to save and ends as its 退出 command does.

#include <functional>

class wxTopLevelWindow;

class CForeignClose {
 public:
  // Calls `onLost` (from the event loop, once) when `window`'s native window
  // is destroyed from outside. `window` must outlive the watch. The first
  // call also makes X errors that reach no error trap of GDK's harmless for
  // the rest of the run (see the .cpp).
  static void Watch(wxTopLevelWindow& window, std::function<void()> onLost);
};
