// Kept apart from the tests: Xlib's macros (None, Bool) clash with GoogleTest.
#include "WindowManagerProbe.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GuiTestSupport.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace velkor::test {
namespace {

Display* TheDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// The 32-bit items of `property` on `window` (windows, atoms, cardinals).
std::vector<unsigned long> Items(Window window, const char* property, Atom type) {
  Display* display = TheDisplay();
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  // A property that is absent or of another type comes back as Success without items, so callers
  // get the same empty list as after a failed read. The length 1024 counts 32-bit units and caps
  // the result at 1024 items.
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False, type, &actual,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib hands out format 32 items as C longs, 8 bytes each on 64-bit Linux, so they cannot be
    // read as 32-bit integers.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

std::string AtomName(Atom atom) {
  char* name = XGetAtomName(TheDisplay(), atom);
  std::string text = name != nullptr ? name : "";
  if (name != nullptr) XFree(name);
  return text;
}

std::string Title(Window window) {
  Display* display = TheDisplay();
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(display, "UTF8_STRING", False), &actual, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return title;
}

}  // namespace

bool WindowManagerRunning() {
  return Items(DefaultRootWindow(TheDisplay()), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).size() == 1;
}

std::vector<ManagedWindow> ManagedWindows() {
  Display* display = TheDisplay();
  const Window root = DefaultRootWindow(display);
  std::vector<ManagedWindow> windows;
  // A window of another program may go while it is read.
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  for (unsigned long id : Items(root, "_NET_CLIENT_LIST", XA_WINDOW)) {
    ManagedWindow seen;
    seen.title = Title(id);
    const std::vector<unsigned long> types = Items(id, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    if (!types.empty()) seen.type = AtomName(types.front());
    for (unsigned long action : Items(id, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM)) seen.actions.push_back(AtomName(action));
    XWindowAttributes attributes{};
    Window child = None;
    // The reads above give empty results for a window that has vanished; this one tells that apart
    // from a window without properties and drops the entry.
    if (XGetWindowAttributes(display, id, &attributes) == 0) continue;  // gone meanwhile
    // A manager may put the window inside a border window of its own, and attributes.x and y are
    // then relative to that. Translating the corner 0,0 to the root gives the place on the screen.
    XTranslateCoordinates(display, id, root, 0, 0, &seen.x, &seen.y, &child);
    seen.width = attributes.width;
    seen.height = attributes.height;
    windows.push_back(seen);
  }
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  return windows;
}

pid_t StartWindowManager() {
  const pid_t manager = fork();
  if (manager == 0) {
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  // A failed exec is not noticed early: the child exits with 127, the wait runs its full 5
  // seconds, and StopWindowManager then reaps the child.
  if (manager > 0 && PumpUntil(WindowManagerRunning, 5000)) return manager;
  StopWindowManager(manager);
  return -1;
}

void StopWindowManager(pid_t manager) {
  // A failed start leaves -1 here, and kill() with -1 or 0 would signal whole sets of processes,
  // the tests among them.
  if (manager <= 0) return;
  kill(manager, SIGTERM);
  waitpid(manager, nullptr, 0);
  Pump(100);
}

namespace {

Window XidOf(GtkWidget* window) { return GDK_WINDOW_XID(gtk_widget_get_window(window)); }

}  // namespace

void DestroyWindowFromOutside(GtkWidget* window) {
  // Window ids hold across the whole X server, so a second connection can name GTK's window, which
  // must already be realized. XCloseDisplay sends the buffered destroy request.
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return;
  XDestroyWindow(other, XidOf(window));
  XCloseDisplay(other);
}

}  // namespace velkor::test
