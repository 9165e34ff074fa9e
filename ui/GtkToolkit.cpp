#include "ui/CToolkit.h"

#include <vector>

#include <gtk/gtk.h>

#include <wx/init.h>
#include <wx/strconv.h>
#include <wx/menuitem.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

int CToolkit::RunProgram(int& argc, char** argv) { return wxEntry(argc, argv); }

wxString CToolkit::ArgumentText(const std::string& bytes) { return wxString(bytes.c_str(), wxConvLocal); }

const char* CToolkit::EditionText() { return "Linux 版，基于 wxWidgets 3.2 (GTK 3)"; }

void CToolkit::PrepareStart() {
  // Nothing here draws with OpenGL, yet GDK would load the GL driver at
  // start (with a software driver some 40 MB of resident memory). A user's
  // own setting wins.
  if (!wxGetEnv("GDK_GL", nullptr)) wxSetEnv("GDK_GL", "disable");
}

void CToolkit::MarkAsSplash(wxTopLevelWindow* window) {
  // A window manager keeps a start-up picture above the frame that opens
  // after it, where it would otherwise give the new frame the top.
  gtk_window_set_type_hint(GTK_WINDOW(window->GetHandle()), GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
}

void CToolkit::WithoutWindowBoxes(wxTopLevelWindow* window) {
  // Some window managers drop the close box of a window that is not
  // deletable; openbox keeps it on any window with a title bar, against that
  // flag and the Motif hints, and adds minimise and maximise to a dialog.
  // Only a window of the splash kind comes without them there, as on a bare
  // display; the caption stays the window's name. Told before the window
  // first shows: the manager reads the kind once, when it takes the window on.
  GtkWindow* gtkWindow = GTK_WINDOW(window->GetHandle());
  gtk_window_set_deletable(gtkWindow, FALSE);
  gtk_window_set_type_hint(gtkWindow, GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
}

void CToolkit::WhenFirstPlaced(wxTopLevelWindow* window, std::function<void()> placed) {
  // Mapped means placed: a move asked for after that is the manager's to
  // carry out, not to overrule.
  auto onMapped = [](GtkWidget* widget, GdkEvent*, gpointer data) -> gboolean {
    // Disconnecting frees `data`: the call goes to a copy.
    const std::function<void()> call = *static_cast<std::function<void()>*>(data);
    g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, data);
    call();
    return FALSE;
  };
  auto forget = [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); };
  g_signal_connect_data(window->GetHandle(), "map-event", G_CALLBACK(+onMapped),
                        new std::function<void()>(std::move(placed)), +forget, GConnectFlags{});
}

void CToolkit::SizeBeforeShown(wxTopLevelWindow* window) {
  // wx would create the window 2 x 1 pixels while it waits to learn the
  // manager's frame, and the manager hands that sliver back as the first
  // size: GTK lays out toolbars and scroll bars in it and reports negative
  // sizes. The window is created at its allocation: the size GTK will ask for.
  GtkWidget* widget = window->GetHandle();
  if (gtk_widget_get_realized(widget)) return;
  GtkAllocation full{};
  gtk_window_get_size(GTK_WINDOW(widget), &full.width, &full.height);
  gtk_widget_set_allocation(widget, &full);
}

// GTK gives an item with a stock id that names no shortcut of its own the
// stock one: Exit would answer Ctrl+Q, Save As Shift+Ctrl+S.
void CToolkit::DropStockShortcuts(wxMenuItem* item) {
  if (item->GetItemLabel().Contains('\t') || item->GetMenuItem() == nullptr) return;
  struct Shortcut {
    GtkAccelGroup* group;
    GtkAccelKey key;
  };
  std::vector<Shortcut> shortcuts;
  GList* closures = gtk_widget_list_accel_closures(item->GetMenuItem());
  for (GList* entry = closures; entry != nullptr; entry = entry->next) {
    auto* closure = static_cast<GClosure*>(entry->data);
    GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
    if (group == nullptr) continue;
    const GtkAccelKey* key = gtk_accel_group_find(
        group, [](GtkAccelKey*, GClosure* found, gpointer wanted) -> gboolean { return found == wanted; },
        closure);
    if (key != nullptr) shortcuts.push_back({group, *key});
  }
  g_list_free(closures);
  for (const Shortcut& shortcut : shortcuts) {
    gtk_widget_remove_accelerator(item->GetMenuItem(), shortcut.group, shortcut.key.accel_key,
                                  shortcut.key.accel_mods);
  }
}

void CToolkit::NameForScreenReaders(wxWindow* window, const char* name) {
  if (AtkObject* accessible = gtk_widget_get_accessible(window->GetHandle())) {
    atk_object_set_name(accessible, name);
    atk_object_set_role(accessible, ATK_ROLE_TEXT);
  }
}

namespace {
// Whether DeferInputMethods put its own choice in the settings.
bool g_bInputMethodsDeferred = false;
}  // namespace

void CToolkit::DeferInputMethods() {
  // Under a Chinese, Japanese or Korean locale GTK's choice is XIM, and
  // opening it reads the locale's whole compose table before the window can
  // be drawn. The simple input method stands in until OpenInputMethods,
  // where nobody chose one (GTK_IM_MODULE, the desktop's setting): those
  // choices stay untouched.
  if (g_bInputMethodsDeferred || g_getenv("GTK_IM_MODULE") != nullptr) return;
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return;
  gchar* chosen = nullptr;
  g_object_get(settings, "gtk-im-module", &chosen, nullptr);
  const bool nobodyChose = chosen == nullptr || *chosen == '\0';
  g_free(chosen);
  if (!nobodyChose) return;
  g_object_set(settings, "gtk-im-module", "gtk-im-context-simple", nullptr);
  g_bInputMethodsDeferred = true;
}

void CToolkit::OpenInputMethods() {
  if (!g_bInputMethodsDeferred) return;
  g_bInputMethodsDeferred = false;
  // Back to the session's value: every input context takes GTK's own choice
  // again at its next use.
  gtk_settings_reset_property(gtk_settings_get_default(), "gtk-im-module");
}
