#pragma once
// Whether the clipboard holds text, for enabling Paste. Asking the clipboard
// is a round trip to its owner, too slow for every idle update of the
// toolbar: the answer is asked for once and again only when the clipboard
// says it changed hands.

#include <gtk/gtk.h>

#include <memory>

class CClipboardState {
 public:
  CClipboardState();
  ~CClipboardState();
  CClipboardState(const CClipboardState&) = delete;
  CClipboardState& operator=(const CClipboardState&) = delete;

  bool HasText() const { return *m_pHasText; }
  // This program just put text on the clipboard: no need to ask.
  void TextPut() { *m_pHasText = true; }

 private:
  static void OnOwnerChange(GtkClipboard* clipboard, GdkEvent* event, gpointer self);
  static void OnTargets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer answer);
  void Ask();

  // Shared with the answers still on their way, which may come after this
  // object is gone.
  std::shared_ptr<bool> m_pHasText = std::make_shared<bool>(false);
  GtkClipboard* m_pClipboard;
};
