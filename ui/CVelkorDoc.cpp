/*
 * Moves the program text between a file on disk and the view's edit control, and keeps path,
 * caption and recovery copy in step with it. The path is the shared state: empty means untitled,
 * and a save then asks for a name. Opening a file replaces only the text, so the caller must
 * follow a successful open with SetPathName. SaveModified belongs before any step that drops the
 * text. The text is reached through the view, so SetView has to come first.
 */
#include "ui/CVelkorDoc.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "common/Messages.h"
#include "editor/EditorText.h"
#include "ui/CFileChooser.h"
#include "ui/CFileName.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace {

const char* const UNTITLED = "无标题";
const char* const MSG_SAVE_CHANGES = "是否保存对 %1 的更改?";
const char* const MSG_TOO_LARGE = "文件过大，无法打开。";
const char* const MSG_OPEN_FAILED = "打开文档失败。";
const char* const MSG_NOT_GBK = "文件含有不是GBK编码的字节，无法打开。";
const char* const MSG_SAVE_FAILED = "保存文档失败。";
const char* const MSG_SAVE_NOT_GBK = "第 %d 行含有GBK编码无法保存的字符，保存文档失败。";

}  // namespace

using velkor::ui::U8;

// The keeper gets callbacks, so it reads the text and its state at the moment it asks. The null
// check is needed because the view is attached only after construction.
CVelkorDoc::CVelkorDoc(CMainFrame* frame)
    : m_pFrame(frame),
      m_recovery([this] { return m_pView->GetEditorText(); }, [this] { return m_pView != nullptr && IsModified(); }) {}

void CVelkorDoc::OnNewDocument() {
  m_pView->SetEditorText(std::string());
  m_strPathName.clear();
  m_recovery.SetDocument(std::string());
  // SetEditorText has already refreshed the caption through ModifiedChanged, but with the old path
  // still in place.
  m_pFrame->UpdateTitle();
}

void CVelkorDoc::OfferRecovery() {
  m_recovery.Offer(m_pFrame, [this](const std::string& text) {
    m_pView->SetEditorText(text);
    // Must follow SetEditorText, which ends by marking the text unmodified; the recovered text
    // would otherwise count as saved.
    m_pView->MarkDirty();
  });
}

// The file is loaded completely before the editor is touched, which is why a failure leaves the
// old text standing.
bool CVelkorDoc::OnOpenDocument(const wxString& path) {
  const velkor::LoadedText loaded = velkor::LoadProgramFile(CFileName::Bytes(path));
  switch (loaded.status) {
    case velkor::LOAD_OK:
      m_pView->SetEditorText(loaded.text);
      return true;
    case velkor::LOAD_TOO_LARGE:
      m_pView->ShowMessage(MSG_TOO_LARGE);
      return false;
    case velkor::LOAD_NOT_GBK:
      m_pView->ShowMessage(MSG_NOT_GBK);
      m_pView->NoteDetail(CFileName::Readable(path).utf8_string());
      return false;
    case velkor::LOAD_FAILED:
      break;
  }
  m_pView->ShowMessage(MSG_OPEN_FAILED);
  m_pView->NoteDetail(CFileName::Readable(path).utf8_string() + "：" + loaded.reason);
  return false;
}

bool CVelkorDoc::OnSaveDocument(const wxString& path) {
  const velkor::SaveOutcome outcome =
      velkor::SaveProgramFile(CFileName::Bytes(path), m_pView->GetEditorText());
  switch (outcome.status) {
    case velkor::SAVE_OK:
      // Moves the save point here and clears the mark a recovered text carries, so IsModified
      // turns false.
      m_pView->DiscardEdits();
      return true;
    case velkor::SAVE_NOT_GBK:
      m_pView->ShowMessage(velkor::FillMessage(MSG_SAVE_NOT_GBK, {std::to_string(outcome.line)}));
      return false;
    case velkor::SAVE_FAILED:
      break;
  }
  m_pView->ShowMessage(MSG_SAVE_FAILED);
  m_pView->NoteDetail(CFileName::Readable(path).utf8_string() + "：" + outcome.reason);
  return false;
}

bool CVelkorDoc::DoFileSave() { return DoSave(m_strPathName); }

bool CVelkorDoc::DoSave(const wxString& path) {
  wxString target = path;
  if (target.empty()) {
    CFileChooser chooser(m_pFrame, U8("另存为"), GetTitle(), U8(CMainFrame::DOCUMENT_FILTER),
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    m_pFrame->StartInProgramFolder(chooser);
    if (chooser.ShowModal() != wxID_OK) return false;
    wxFileName chosen(chooser.GetPath());
    // Only the first filter adds the extension, and only to a name without one: "cut" becomes
    // "cut.qzc", "cut.txt" stays.
    if (!chosen.HasExt() && chooser.GetFilterIndex() == 0) chosen.SetExt("qzc");
    target = chosen.GetFullPath();
    m_pFrame->RememberProgramFile(target);
  }
  if (!OnSaveDocument(target)) return false;
  // Saved: neither the text's old place nor its new one needs a copy.
  m_recovery.Discard(CFileName::Bytes(m_strPathName));
  if (target != m_strPathName) SetPathName(target);
  // After a save under a new name m_strPathName has changed since the first Discard; after a plain
  // save it is the same path again.
  m_recovery.Discard(CFileName::Bytes(m_strPathName));
  return true;
}

bool CVelkorDoc::SaveModified() {
  if (!IsModified()) return true;
  const int answer = wxMessageBox(U8(velkor::FillMessage(MSG_SAVE_CHANGES, {GetTitle().utf8_string()})), U8(velkor::ui::APP_TITLE),
                                  wxYES_NO | wxCANCEL | wxICON_EXCLAMATION, m_pFrame);
  if (answer == wxCANCEL) return false;
  if (answer == wxNO) {
    // The user gave these changes up, so the next start must not offer them back.
    m_recovery.Discard(CFileName::Bytes(m_strPathName));
    return true;
  }
  return DoFileSave();
}

void CVelkorDoc::ModifiedChanged() { m_pFrame->UpdateTitle(); }

bool CVelkorDoc::IsModified() const { return m_pView->IsModified(); }

wxString CVelkorDoc::GetTitle() const {
  return m_strPathName.empty() ? U8(UNTITLED) : CFileName::Readable(wxFileName(m_strPathName).GetFullName());
}

void CVelkorDoc::SetPathName(const wxString& path) {
  wxFileName absolute(path);
  absolute.MakeAbsolute();
  // Stored absolute, so a later change of working directory cannot make it lead elsewhere.
  m_strPathName = absolute.GetFullPath();
  m_recovery.SetDocument(CFileName::Bytes(m_strPathName));
  m_pFrame->AddToRecentFileList(m_strPathName);
  m_pFrame->UpdateTitle();
}
