/*
 * Looks for and replaces text through Scintilla's target range, with the search text, the
 * replacement and the flags held in m_data. The window writes its fields into m_data before it
 * sends an event, so its handlers and FindNext() work from the same state. Find() selects the
 * match, so the next search goes on from there. Find() and OnReplaceAll() report through the
 * status callback, and a miss also rings the bell.
 */
#include "ui/CEditorSearch.h"

#include <wx/stc/stc.h>

#include "common/Messages.h"
#include "ui/Resource.h"

using velkor::ui::U8;

namespace {
const char* const MSG_NOT_FOUND = "找不到“%s”";
const char* const MSG_REPLACED = "已替换 %d 处";
}  // namespace

CEditorSearch::~CEditorSearch() {
  if (m_pWnd) m_pWnd->Destroy();
}

void CEditorSearch::Show(bool replace) {
  // A selection within one line is what the user wants to look for.
  const wxString selected = m_editor.GetSelectedText();
  if (!selected.empty() && !selected.Contains('\n')) m_data.SetFindString(selected);
  // Find or replace is fixed when the window is made, so changing over needs a new one.
  if (m_pWnd && m_bReplaceWindow != replace) {
    m_pWnd->Destroy();
    // Destroy() only queues a top-level window for deletion, so the weak reference is still set
    // here; clearing it lets the next block make a new window.
    m_pWnd = nullptr;
  }
  if (!m_pWnd) {
    m_bReplaceWindow = replace;
    m_pWnd = new wxFindReplaceDialog(wxGetTopLevelParent(&m_editor), &m_data, U8(replace ? "替换" : "查找"),
                                     replace ? wxFR_REPLACEDIALOG : 0);
    m_pWnd->Bind(wxEVT_FIND, &CEditorSearch::OnFind, this);
    m_pWnd->Bind(wxEVT_FIND_NEXT, &CEditorSearch::OnFind, this);
    m_pWnd->Bind(wxEVT_FIND_REPLACE, &CEditorSearch::OnReplace, this);
    m_pWnd->Bind(wxEVT_FIND_REPLACE_ALL, &CEditorSearch::OnReplaceAll, this);
    m_pWnd->Bind(wxEVT_FIND_CLOSE, [this](wxFindDialogEvent&) {
      m_pWnd->Destroy();
      m_pWnd = nullptr;
    });
  }
  m_pWnd->Show();
  m_pWnd->Raise();
}

bool CEditorSearch::FindNext() {
  if (m_data.GetFindString().empty()) {
    ShowFind();
    return false;
  }
  return Find();
}

// The direction is not among these flags: Find() expresses it by the order of a range's ends.
int CEditorSearch::SearchFlags() const {
  int flags = 0;
  if (m_data.GetFlags() & wxFR_MATCHCASE) flags |= wxSTC_FIND_MATCHCASE;
  if (m_data.GetFlags() & wxFR_WHOLEWORD) flags |= wxSTC_FIND_WHOLEWORD;
  return flags;
}

bool CEditorSearch::Find() {
  const wxString what = m_data.GetFindString();
  const bool down = (m_data.GetFlags() & wxFR_DOWN) != 0;
  const int end = m_editor.GetTextLength();
  m_editor.SetSearchFlags(SearchFlags());
  // Down: from the selection's end to the text's end, then from the start.
  // Up: from the selection's start back to the start, then from the end.
  const int from = down ? m_editor.GetSelectionEnd() : m_editor.GetSelectionStart();
  // In "abc abc" with the first "abc" selected, `from` is 3: 3 to 7 is searched first and gives 4
  // to 7. The next search tries 7 to 7, then 0 to 7, and comes back to 0. A range whose start lies
  // after its end is searched backwards.
  const int tries[2][2] = {{from, down ? end : 0}, {down ? 0 : end, from}};
  for (const auto& range : tries) {
    m_editor.SetTargetRange(range[0], range[1]);
    if (m_editor.SearchInTarget(what) >= 0) {
      m_editor.SetSelection(m_editor.GetTargetStart(), m_editor.GetTargetEnd());
      m_editor.EnsureCaretVisible();
      m_status(wxEmptyString);
      return true;
    }
  }
  wxBell();
  m_status(U8(velkor::FillMessage(MSG_NOT_FOUND, {what.utf8_string()})));
  return false;
}

void CEditorSearch::OnFind(wxFindDialogEvent&) { Find(); }

void CEditorSearch::OnReplace(wxFindDialogEvent&) {
  // The selection is replaced only when it is what is looked for; then on
  // to the next place.
  m_editor.SetSearchFlags(SearchFlags());
  // A successful search moves the target to the match, so both its ends can be compared with the
  // selection.
  m_editor.SetTargetRange(m_editor.GetSelectionStart(), m_editor.GetSelectionEnd());
  if (m_editor.GetSelectionStart() != m_editor.GetSelectionEnd() &&
      m_editor.SearchInTarget(m_data.GetFindString()) == m_editor.GetSelectionStart() &&
      m_editor.GetTargetEnd() == m_editor.GetSelectionEnd()) {
    m_editor.ReplaceTarget(m_data.GetReplaceString());
    m_editor.SetSelection(m_editor.GetTargetEnd(), m_editor.GetTargetEnd());
  }
  Find();
}

void CEditorSearch::OnReplaceAll(wxFindDialogEvent&) {
  const int count = ReplaceAll(m_data.GetFindString(), m_data.GetReplaceString(), m_data.GetFlags());
  if (count == 0) {
    wxBell();
    m_status(U8(velkor::FillMessage(MSG_NOT_FOUND, {m_data.GetFindString().utf8_string()})));
    return;
  }
  m_status(U8(velkor::FillMessage(MSG_REPLACED, {std::to_string(count)})));
}

int CEditorSearch::ReplaceAll(const wxString& what, const wxString& with, int flags) {
  if (what.empty()) return 0;
  m_data.SetFindString(what);
  m_data.SetReplaceString(with);
  m_data.SetFlags(flags);
  m_editor.SetSearchFlags(SearchFlags());
  int count = 0;
  m_editor.BeginUndoAction();
  m_editor.SetTargetRange(0, m_editor.GetTextLength());
  while (m_editor.SearchInTarget(what) >= 0) {
    const int start = m_editor.GetTargetStart();
    // Matches are never empty, so the search always moves on; the
    // replacement itself is never searched again.
    const int replaced = m_editor.ReplaceTarget(with);
    ++count;
    // Replacing "a" by "aa" in "aba": the first match has start 0 and length 2, so the search goes
    // on at 2, finds the old last "a" at 3 and ends with a count of 2.
    m_editor.SetTargetRange(start + replaced, m_editor.GetTextLength());
  }
  m_editor.EndUndoAction();
  return count;
}
