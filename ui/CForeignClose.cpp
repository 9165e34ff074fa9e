#include "ui/CForeignClose.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/toplevel.h>

namespace {

struct LossWatch {
  GdkWindow* native;
  bool trapping = false;
  std::function<void()> onLost;
  bool lost = false;
};

// Sees the X events before GDK does. Once the window is gone, GDK and cairo
// still free what belonged to it (its pictures, its subwindows), and the X
// server answers each request with an error that would end the program:
// from here on, errors are caught and dropped. The window is about to close
// and the program with it.
GdkFilterReturn NoteDestroy(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  const auto* event = static_cast<const XEvent*>(xevent);
  auto* watch = static_cast<LossWatch*>(data);
  if (event->type != DestroyNotify || watch->trapping) return GDK_FILTER_CONTINUE;
  // Subwindows go first. One GDK destroyed itself is marked so already.
  GdkWindow* gone = gdk_x11_window_lookup_for_display(gdk_display_get_default(), event->xdestroywindow.window);
  if (gone && !gdk_window_is_destroyed(gone) && gdk_window_get_toplevel(gone) == watch->native) {
    watch->trapping = true;
    gdk_x11_display_error_trap_push(gdk_display_get_default());
  }
  return GDK_FILTER_CONTINUE;
}

// GTK destroys a widget whose window went away unless the "destroy-event"
// handler says it took care of it.
gboolean OnDestroyEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* watch = static_cast<LossWatch*>(data);
  if (!watch->lost) {
    watch->lost = true;
    std::function<void()> onLost = watch->onLost;
    wxTheApp->CallAfter([onLost] { onLost(); });
  }
  return TRUE;
}

}  // namespace

void CForeignClose::Watch(wxTopLevelWindow& window, std::function<void()> onLost) {
  GtkWidget* widget = window.GetHandle();
  gtk_widget_realize(widget);
  GdkWindow* native = gtk_widget_get_window(widget);
  // Another display system than X has no such outside destruction.
  if (!native || !GDK_IS_X11_WINDOW(native)) return;
  // One watch per window for the program's life: the window object stays
  // until the program ends.
  auto* watch = new LossWatch{native, false, std::move(onLost)};
  gdk_window_add_filter(nullptr, NoteDestroy, watch);
  g_signal_connect(widget, "destroy-event", G_CALLBACK(OnDestroyEvent), watch);
}
