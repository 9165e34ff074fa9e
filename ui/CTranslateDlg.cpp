/*
 * Runs a modal dialog that picks an object file and compiles the program source into it. DoModal
 * lends the window and message sink to the handlers through members that are null again once it
 * returns. OnBrowse changes m_strTarget, which OnCompile then passes to the compiler, leaving its
 * result in m_bCompiled and m_nFaultyLine for after the dialog. Both handlers dereference
 * m_pSettings unchecked, so it must be set before the dialog runs.
 */
#include "ui/CTranslateDlg.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "common/Sinks.h"
#include "compiler/Translate.h"
#include "ui/CCompactStyle.h"
#include "ui/CFileChooser.h"
#include "ui/CVelkorApp.h"

std::string velkor::g_strTargetName = "程序.qzo";

namespace {
const wxSize TRANSLATE_DLG_SIZE(184, 75);  // dialog units
const char* const TARGET_FILTER = "Text Files(*.qzo)|*.qzo|All Files(*.*)|*.*";
}  // namespace

int CTranslateDlg::DoModal(wxWindow* parent, velkor::IMessageSink& messages) {
  wxDialog dialog;
  if (!CVelkorApp::Dialogs().LoadDialog(&dialog, parent, "IDD_TRANSLATE")) return wxID_CANCEL;
  dialog.SetClientSize(dialog.ConvertDialogToPixels(TRANSLATE_DLG_SIZE));
  CCompactStyle::ApplyToTextBoxes(&dialog);
  dialog.CentreOnParent();
  dialog.Bind(wxEVT_BUTTON, &CTranslateDlg::OnBrowse, this, XRCID("IDC_BROWSE"));
  dialog.Bind(wxEVT_BUTTON, &CTranslateDlg::OnCompile, this, XRCID("IDC_COMPILE"));
  // Set before TransferTarget, which finds its edit through m_pWnd.
  m_pWnd = &dialog;
  m_pMessages = &messages;
  m_nFaultyLine = 0;
  m_bCompiled = false;
  TransferTarget();
  const int result = dialog.ShowModal();
  m_pWnd = nullptr;
  m_pMessages = nullptr;
  return result;
}

void CTranslateDlg::TransferTarget() {
  if (auto* edit = XRCCTRL(*m_pWnd, "IDC_TARGET", wxTextCtrl)) {
    // ChangeValue, unlike SetValue, sends no text event.
    edit->ChangeValue(m_strTarget);
    edit->SetInsertionPointEnd();
  }
}

void CTranslateDlg::OnBrowse(wxCommandEvent&) {
  // The save-mode chooser: the object file usually does not exist yet, and
  // GTK's open-mode chooser accepts existing files only. It opens where the
  // target lies, else where the last object file did.
  const wxFileName target(m_strTarget);
  // With "/a/b/x.qzo" as target the chooser proposes "x.qzo" in "/a/b"; with none, the last name
  // chosen in this run.
  const wxString name = m_strTarget.empty() ? wxString::FromUTF8(velkor::g_strTargetName) : target.GetFullName();
  CFileChooser chooser(m_pWnd, wxString::FromUTF8("选择目标文件"), name, wxString::FromUTF8(TARGET_FILTER),
                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  const wxString folder = m_strTarget.empty()
                              ? wxString::FromUTF8(velkor::FolderFor(*m_pSettings, velkor::FILE_KIND_OBJECT))
                              : target.GetPath();
  if (!folder.empty()) chooser.SetDirectory(folder);
  if (chooser.ShowModal() == wxID_OK) {
    m_strTarget = chooser.GetPath();
    velkor::g_strTargetName = wxFileName(m_strTarget).GetFullName().utf8_string();
    // The target is remembered per source path, so without a path there is nothing to file it
    // under.
    if (!m_strSourcePath.empty()) {
      velkor::RememberTarget(*m_pSettings, m_strSourcePath, m_strTarget.utf8_string());
      velkor::KeepWorkflowSettings(*m_pSettings);
    }
  }
  // Runs after a cancel too, putting m_strTarget back in the box.
  TransferTarget();
}

void CTranslateDlg::OnCompile(wxCommandEvent&) {
  const velkor::CompileOutcome outcome =
      velkor::CompileProgram(m_strSource, m_strTarget.utf8_string());
  const bool faulty = outcome.result != velkor::RESULT_OK && outcome.result != velkor::RESULT_END;
  m_nFaultyLine = faulty ? outcome.line : 0;
  m_bCompiled = outcome.result == velkor::RESULT_END;
  if (m_bCompiled) {
    velkor::RememberFile(*m_pSettings, velkor::FILE_KIND_OBJECT, m_strTarget.utf8_string());
    velkor::KeepWorkflowSettings(*m_pSettings);
  }
  // The dialog is gone from the screen before the message comes up.
  if (outcome.endsDialog) m_pWnd->EndModal(wxID_OK);
  // m_pMessages is still set here: ShowModal returns, and DoModal clears it, only after this
  // handler ends.
  m_pMessages->ShowMessage(outcome.message);
}
