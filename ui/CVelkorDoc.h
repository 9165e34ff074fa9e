#pragma once
// The program document: its file, its title and whether it was changed. The
// text itself lives in the view's edit control.

#include <wx/string.h>

#include "ui/CRecoveryKeeper.h"

class CMainFrame;
class CVelkorView;

class CVelkorDoc {
 public:
  explicit CVelkorDoc(CMainFrame* frame);
  void SetView(CVelkorView* view) { m_pView = view; }
  // The text became modified, or unmodified again: the caption says so.
  void ModifiedChanged();
  // The user changed the text: its recovery copy follows a few seconds on.
  void TextChanged() { m_recovery.TextChanged(); }
  // The program ends without asking the user: unsaved text is kept at once,
  // for the next start to offer back (a text with no changes needs no copy).
  void KeepRecoveryCopy() { m_recovery.KeepNow(); }
  // After a new or opened document is in the editor: offers back the text a
  // program that ended without saving kept for it ("恢复未保存的程序？").
  void OfferRecovery();
  CRecoveryKeeper& Recovery() { return m_recovery; }

  // An untitled, empty document.
  void OnNewDocument();
  // Loads `path` into the editor. On failure the user has been told why and
  // the editor, path and title are as they were.
  bool OnOpenDocument(const wxString& path);
  // Writes the editor text to `path`. On failure the user has been told why
  // and the file on disk is as it was.
  bool OnSaveDocument(const wxString& path);

  // Save under the current path, or ask for one when there is none.
  bool DoFileSave();
  // Save under `path`; an empty path asks for one first ("另存为").
  bool DoSave(const wxString& path);
  // Asks "是否保存对 %1 的更改?" when the text was changed. False when the user
  // cancelled or the save failed: the caller must then stop what it was doing.
  bool SaveModified();

  bool IsModified() const;
  const wxString& GetPathName() const { return m_strPathName; }
  wxString GetTitle() const;
  // Takes `path` as the document's file and shows its name in the caption.
  // Paths keep the bytes of the name (CFileName).
  void SetPathName(const wxString& path);

 private:
  CMainFrame* m_pFrame;
  CVelkorView* m_pView = nullptr;
  wxString m_strPathName;  // empty for an untitled document
  CRecoveryKeeper m_recovery;
};
