/*
 * Keeps a cached answer to whether the GTK clipboard holds text, asked for at construction and
 * again at each owner change. Replies arrive later through OnTargets.
 */
#include "ui/CClipboardState.h"

CClipboardState::CClipboardState() : m_pClipboard(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) {
  g_signal_connect(m_pClipboard, "owner-change", G_CALLBACK(&CClipboardState::OnOwnerChange), this);
  Ask();
}

CClipboardState::~CClipboardState() { g_signal_handlers_disconnect_by_data(m_pClipboard, this); }

void CClipboardState::OnOwnerChange(GtkClipboard*, GdkEvent*, gpointer self) { static_cast<CClipboardState*>(self)->Ask(); }

void CClipboardState::Ask() {
  // The reply may come after this object is gone, so it carries a heap-allocated weak_ptr rather
  // than `this`.
  gtk_clipboard_request_targets(m_pClipboard, &CClipboardState::OnTargets, new std::weak_ptr<bool>(m_pHasText));
}

void CClipboardState::OnTargets(GtkClipboard*, GdkAtom* atoms, gint count, gpointer answer) {
  // Takes back ownership, so the weak_ptr is freed even when the flag no longer exists.
  std::unique_ptr<std::weak_ptr<bool>> state(static_cast<std::weak_ptr<bool>*>(answer));
  if (std::shared_ptr<bool> hasText = state->lock()) {
    *hasText = atoms != nullptr && count > 0 && gtk_targets_include_text(atoms, count);
  }
}
