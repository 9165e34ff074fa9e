#include "ui/CRecoveryKeeper.h"

#include <wx/msgdlg.h>

#include "ui/Resource.h"

CRecoveryKeeper::CRecoveryKeeper(std::function<std::string()> text, std::function<bool()> modified)
    : m_text(std::move(text)), m_modified(std::move(modified)), m_timer(this) {
  Bind(wxEVT_TIMER, &CRecoveryKeeper::OnTimer, this);
}

CRecoveryKeeper::~CRecoveryKeeper() { m_timer.Stop(); }

void CRecoveryKeeper::SetDocument(const std::string& document) {
  m_timer.Stop();
  m_strDocument = document;
}

void CRecoveryKeeper::TextChanged() { m_timer.StartOnce(velkor::RECOVERY_DELAY_MILLISECONDS); }

// Undone back to the saved text, a copy would only offer what the file
// already holds.
void CRecoveryKeeper::KeepNow() {
  m_timer.Stop();
  // A copy that cannot be written costs the user nothing yet: the text is
  // still in the editor, and the next change tries again.
  if (m_modified())
    m_store.Keep(m_strDocument, m_text());
  else
    m_store.Discard(m_strDocument);
}

void CRecoveryKeeper::Discard(const std::string& document) {
  if (document == m_strDocument) m_timer.Stop();
  m_store.Discard(document);
}

void CRecoveryKeeper::OnTimer(wxTimerEvent&) { KeepNow(); }

void CRecoveryKeeper::Offer(wxWindow* parent, const std::function<void(const std::string&)>& restore) {
  const std::optional<std::string> text = m_store.Find(m_strDocument);
  if (!text) return;
  const int answer = wxMessageBox(velkor::ui::U8(velkor::MSG_OFFER_RECOVERY), velkor::ui::U8(velkor::ui::APP_TITLE),
                                  wxYES_NO | wxICON_QUESTION, parent);
  if (answer == wxYES)
    restore(*text);
  else
    m_store.Discard(m_strDocument);
}
