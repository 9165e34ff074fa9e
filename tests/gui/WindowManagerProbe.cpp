// Kept apart from the tests: Xlib's macros (None, Bool) clash with GoogleTest.
#include "WindowManagerProbe.h"

#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace velkor::test {

bool WindowManagerRunning() {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                     &after, &data);
  const bool running = data != nullptr && count == 1;
  if (data != nullptr) XFree(data);
  return running;
}

}  // namespace velkor::test
