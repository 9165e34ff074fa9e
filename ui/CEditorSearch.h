#pragma once
// Find and replace in the editor: the toolkit's find and replace window
// (modeless), and F3's find next with what was last looked for. Searching
// wraps around the text's end; Replace All is one step for Undo.

#include <functional>

#include <wx/fdrepdlg.h>
#include <wx/weakref.h>

class wxStyledTextCtrl;

class CEditorSearch {
 public:
  // `editor` outlives this object. `status` shows a text in the status bar.
  CEditorSearch(wxStyledTextCtrl& editor, std::function<void(const wxString&)> status)
      : m_editor(editor), m_status(std::move(status)) {}
  ~CEditorSearch();
  CEditorSearch(const CEditorSearch&) = delete;
  CEditorSearch& operator=(const CEditorSearch&) = delete;

  void ShowFind() { Show(false); }
  void ShowReplace() { Show(true); }
  // The next place of the text last looked for; the find window when
  // nothing has been looked for yet. False when it is not found.
  bool FindNext();
  // Every place of `what` replaced by `with`; how many there were.
  int ReplaceAll(const wxString& what, const wxString& with, int flags);

  wxFindReplaceData& Data() { return m_data; }
  wxFindReplaceDialog* GetWindow() const { return m_pWnd.get(); }

 private:
  void Show(bool replace);
  void OnFind(wxFindDialogEvent& event);
  void OnReplace(wxFindDialogEvent& event);
  void OnReplaceAll(wxFindDialogEvent& event);
  // Looks for the text of m_data from the selection on, in its direction,
  // wrapping around once; selects what it finds.
  bool Find();
  int SearchFlags() const;

  wxStyledTextCtrl& m_editor;
  std::function<void(const wxString&)> m_status;
  wxFindReplaceData m_data{wxFR_DOWN};
  wxWeakRef<wxFindReplaceDialog> m_pWnd;
  bool m_bReplaceWindow = false;
};
