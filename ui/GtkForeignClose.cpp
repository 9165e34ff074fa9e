#include "ui/CForeignClose.h"

#include <wx/toplevel.h>

// Last: Xlib defines None, Bool and Status as macros.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

// Errors for a window destroyed from outside are read from the X connection
// as soon as the server sends them, which can be before GDK has even seen
// the window's DestroyNotify (the editor drew into it in the meantime): a
// trap pushed once the destruction is noticed comes too late for them. So
// one trap, pushed at start and never popped, sits below every trap GDK
// pushes for itself: GDK's own traps still get their errors first, and what
// none of them claims is dropped instead of ending the program with the
// user's text in it.
void KeepXErrorsFromEndingTheProgram(GdkDisplay* display) {
  static bool pushed = false;
  if (pushed) return;
  pushed = true;
  gdk_x11_display_error_trap_push(display);
}

struct LossWatch {
  wxTopLevelWindow* window;
  std::function<void()> onLost;
  bool lost = false;
};

// GTK destroys a top-level widget whose window went away unless a
// "destroy-event" handler says it took care of it.
gboolean OnDestroyEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* watch = static_cast<LossWatch*>(data);
  if (!watch->lost) {
    watch->lost = true;
    std::function<void()> onLost = watch->onLost;
    // Queued on the window: dropped if the window goes first.
    watch->window->CallAfter([onLost] { onLost(); });
  }
  return TRUE;
}

void ForgetWatch(gpointer data, GClosure*) { delete static_cast<LossWatch*>(data); }

}  // namespace

void CForeignClose::Watch(wxTopLevelWindow& window, std::function<void()> onLost) {
  GtkWidget* widget = window.GetHandle();
  GdkDisplay* display = gtk_widget_get_display(widget);
  // Another display system than X has no such outside destruction.
  if (!GDK_IS_X11_DISPLAY(display)) return;
  KeepXErrorsFromEndingTheProgram(display);
  g_signal_connect_data(widget, "destroy-event", G_CALLBACK(OnDestroyEvent), new LossWatch{&window, std::move(onLost)},
                        ForgetWatch, GConnectFlags(0));
}
