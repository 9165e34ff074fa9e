#pragma once
// Keeps the recovery copy (RecoveryCopy.h) of the document's unsaved text:
// written a few seconds after the last change, removed once the text is
// saved or its changes given up, and offered back when the document opens
// again.

#include <functional>
#include <string>

#include <wx/event.h>
#include <wx/timer.h>

#include "editor/RecoveryCopy.h"

class wxWindow;

class CRecoveryKeeper : public wxEvtHandler {
 public:
  // `text` gives the editor text (UTF-8, LF), `modified` whether it holds
  // changes not saved.
  CRecoveryKeeper(std::function<std::string()> text, std::function<bool()> modified);
  ~CRecoveryKeeper() override;

  // The document now in the editor: its path's bytes, empty when untitled.
  void SetDocument(const std::string& document);
  // The text changed: it is kept once RECOVERY_DELAY_MILLISECONDS pass
  // without a further change.
  void TextChanged();
  // Keeps the text at once when it holds unsaved changes, else removes the
  // copy (the program ends without asking the user, or the wait is over).
  void KeepNow();
  // Removes the copy of `document`: it was saved, or its changes given up.
  void Discard(const std::string& document);

  // When the current document has a copy, asks "恢复未保存的程序？" (parent
  // `parent`) and hands the copy's text to `restore` when the user takes it;
  // a copy the user refuses is removed.
  void Offer(wxWindow* parent, const std::function<void(const std::string&)>& restore);

  velkor::CRecoveryStore& Store() { return m_store; }

 private:
  void OnTimer(wxTimerEvent& event);

  std::function<std::string()> m_text;
  std::function<bool()> m_modified;
  velkor::CRecoveryStore m_store;
  std::string m_strDocument;
  wxTimer m_timer;
};
