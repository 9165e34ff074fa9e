#include "ui/CFileChooser.h"

#include <algorithm>

#include <gtk/gtk.h>

#include <wx/display.h>

namespace {

// How much of the screen's free area a shrunken chooser takes, in percent:
// a margin shows that it is a window over the program.
constexpr int CHOOSER_SCREEN_PERCENT = 90;

}  // namespace

void CFileChooser::KeepWithinScreen() {
  GtkWindow* window = GTK_WINDOW(GetHandle());
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  const wxRect area = wxDisplay(this).GetClientArea();
  if (width <= area.width && height <= area.height) return;
  width = std::min(width, area.width * CHOOSER_SCREEN_PERCENT / 100);
  height = std::min(height, area.height * CHOOSER_SCREEN_PERCENT / 100);
  gtk_window_resize(window, width, height);
  gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}
