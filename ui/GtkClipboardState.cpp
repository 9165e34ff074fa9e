/*
 * Caches whether the clipboard holds text, so HasText answers at once instead of waiting for the
 * clipboard's owner. The constructor and each later owner change send a request through Ask, and
 * OnTargets stores the reply. Until the first reply arrives, HasText gives false.
 */
#include "ui/CClipboardState.h"

#include <gtk/gtk.h>

struct CClipboardState::Watch {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  // Shared with the answers still on their way, which may come after the
  // watch is gone.
  std::shared_ptr<bool> hasText = std::make_shared<bool>(false);
};

namespace {

void OnTargets(GtkClipboard*, GdkAtom* atoms, gint count, gpointer answer) {
  // Takes over the weak_ptr that Ask allocated, freeing it even when the watch is gone and lock()
  // gives null.
  std::unique_ptr<std::weak_ptr<bool>> state(static_cast<std::weak_ptr<bool>*>(answer));
  if (std::shared_ptr<bool> hasText = state->lock()) {
    *hasText = atoms != nullptr && count > 0 && gtk_targets_include_text(atoms, count);
  }
}

void Ask(GtkClipboard* clipboard, const std::shared_ptr<bool>& hasText) {
  gtk_clipboard_request_targets(clipboard, &OnTargets, new std::weak_ptr<bool>(hasText));
}

void OnOwnerChange(GtkClipboard* clipboard, GdkEvent*, gpointer hasText) {
  Ask(clipboard, *static_cast<std::shared_ptr<bool>*>(hasText));
}

}  // namespace

CClipboardState::CClipboardState() : m_pWatch(std::make_unique<Watch>()) {
  g_signal_connect(m_pWatch->clipboard, "owner-change", G_CALLBACK(&OnOwnerChange), &m_pWatch->hasText);
  Ask(m_pWatch->clipboard, m_pWatch->hasText);
}

// The clipboard object belongs to GTK and outlives the watch, so a handler left connected would
// read a freed hasText.
CClipboardState::~CClipboardState() { g_signal_handlers_disconnect_by_data(m_pWatch->clipboard, &m_pWatch->hasText); }

bool CClipboardState::HasText() const { return *m_pWatch->hasText; }
