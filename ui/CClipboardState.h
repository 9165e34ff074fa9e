#pragma once
// Whether the clipboard holds text, for enabling Paste on every idle update
// of the toolbar. How cheap that question is depends on the system: under
// GTK it is a round trip to the clipboard's owner, so the answer is asked for
// once and again only when the clipboard says it changed hands; Windows
// answers from its own table at once.

#include <memory>

class CClipboardState {
 public:
  CClipboardState();
  ~CClipboardState();
  CClipboardState(const CClipboardState&) = delete;
  CClipboardState& operator=(const CClipboardState&) = delete;

  bool HasText() const;

 private:
  // What the system's side keeps between questions; null where it keeps nothing.
  struct Watch;
  std::unique_ptr<Watch> m_pWatch;
};
