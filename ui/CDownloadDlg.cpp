/*
 * Runs a download in two stages. DoModal() loads the window, lets the derived class bind and fill
 * its controls and shows it modally; Start() checks the input, notes the block count and start
 * time and hands the transfer to the session. A call of HideDialog() ends the modal run, and
 * RunTransfer() then waits in an event loop of its own while m_timer drives the session tick by
 * tick. EndDialog() sets m_nEndCode, stops that loop, and DoModal() returns the code.
 */
#include "ui/CDownloadDlg.h"

#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "ui/CCompactStyle.h"
#include "ui/CFileChooser.h"
#include "ui/CVelkorApp.h"

namespace {
// The dialog's modal run ended because it hid itself for its transfer.
constexpr int ID_TRANSFERRING = wxID_HIGHEST + 100;
constexpr unsigned long NUMBER_FIELD_LIMIT = 4;
}  // namespace

CDownloadDlg::CDownloadDlg(velkor::IMessageSink& messages) : m_messages(messages) {
  m_timer.Bind(wxEVT_TIMER, &CDownloadDlg::OnTick, this);
}

CDownloadDlg::~CDownloadDlg() { m_timer.Stop(); }

int CDownloadDlg::DoModal(wxWindow* parent, bool startAtOnce) {
  wxDialog dialog;
  if (!CVelkorApp::Dialogs().LoadDialog(&dialog, parent, ResourceName())) return wxID_CANCEL;
  dialog.SetClientSize(dialog.ConvertDialogToPixels(DialogSize()));
  CCompactStyle::ApplyToTextBoxes(&dialog);
  dialog.CentreOnParent();
  dialog.Bind(wxEVT_BUTTON, &CDownloadDlg::OnBrowse, this, XRCID("IDC_BROWSE"));
  dialog.Bind(wxEVT_BUTTON, &CDownloadDlg::OnStart, this, XRCID("IDC_START"));
  // BindControls() and TransferToControls() look their controls up through m_pWnd, so it is set
  // before them.
  m_pWnd = &dialog;
  BindControls();
  TransferToControls();
  // Posted, so that Start() runs inside ShowModal(): HideDialog() can only end a dialog that is
  // already modal.
  if (startAtOnce) dialog.CallAfter([this] { Start(); });
  int result = dialog.ShowModal();
  if (result == ID_TRANSFERRING) result = RunTransfer();
  m_timer.Stop();
  m_dlgProgress.Destroy();
  m_pWnd = nullptr;
  return result;
}

// The chooser opens where the last file of its kind lay; the file chosen is
// offered from now on, in this run and the next.
void CDownloadDlg::OnBrowse(wxCommandEvent&) {
  CFileChooser chooser(m_pWnd, wxString::FromUTF8("打开"), wxEmptyString, wxString::FromUTF8(BrowseFilter()),
                       wxFD_OPEN);
  const std::string folder = velkor::FolderFor(*m_pSettings, Kind());
  if (!folder.empty()) chooser.SetDirectory(wxString::FromUTF8(folder));
  if (chooser.ShowModal() == wxID_OK) {
    const std::string path = chooser.GetPath().utf8_string();
    SetFilePath(path);
    velkor::RememberFile(*m_pSettings, Kind(), path);
    velkor::KeepWorkflowSettings(*m_pSettings);
  }
  TransferToControls();
}

void CDownloadDlg::OnStart(wxCommandEvent&) { Start(); }

void CDownloadDlg::Start() {
  TransferFromControls();
  if (!CheckNumbers()) return;
  velkor::CTransfer& transfer = Transfer();
  const velkor::DownloadTarget target = Target();
  m_nBlocks = velkor::DownloadBlockCount(target.kind, FilePath());
  m_progress.Begin(target.kind, m_nBlocks);
  m_started = std::chrono::steady_clock::now();
  // The timer runs only when the session has taken the transfer on; otherwise there is nothing to
  // tick.
  if (m_pSession->StartTransfer(transfer)) m_timer.Start(transfer.TickPeriodMs());
}

void CDownloadDlg::OnTick(wxTimerEvent&) { m_pSession->TickTransfer(); }

// Hiding a modal dialog ends its modal run, so the hidden dialog's transfer
// runs in a loop of its own, with the rest of the program locked as the
// dialog had it, until the transfer ends.
int CDownloadDlg::RunTransfer() {
  // The transfer can end before this loop exists. EndDialog() then had no loop to exit, and one
  // started now would wait for good.
  if (!Transfer().IsRunning()) return m_nEndCode;
  wxWindowDisabler locked(m_dlgProgress.GetWindow());
  wxGUIEventLoop loop;
  m_pLoop = &loop;
  loop.Run();
  m_pLoop = nullptr;
  return m_nEndCode;
}

void CDownloadDlg::HideDialog() {
  // Until EndDialog() says otherwise, the run counts as cancelled.
  m_nEndCode = wxID_CANCEL;
  if (m_pWnd != nullptr && m_pWnd->IsModal()) m_pWnd->EndModal(ID_TRANSFERRING);
}

void CDownloadDlg::ShowProgress() { m_dlgProgress.Create(m_pWnd); }

void CDownloadDlg::EndDialog(bool ok) {
  m_timer.Stop();
  m_dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
  m_nEndCode = ok ? wxID_OK : wxID_CANCEL;
  if (m_pLoop != nullptr) m_pLoop->Exit(m_nEndCode);
}

void CDownloadDlg::BindNumberField(const char* controlName, std::string& number) {
  if (auto* field = XRCCTRL(*m_pWnd, controlName, wxTextCtrl)) {
    field->SetMaxLength(NUMBER_FIELD_LIMIT);
    // `number` is captured by reference, so it must outlive the window, as a member of the dialog
    // object does.
    field->Bind(wxEVT_TEXT, [field, &number](wxCommandEvent&) { number = field->GetValue().utf8_string(); });
  }
}

void CDownloadDlg::ShowNumberField(const char* controlName, const std::string& number) {
  // ChangeValue() sends no wxEVT_TEXT, so showing a number does not run the handler that writes it
  // back.
  if (auto* field = XRCCTRL(*m_pWnd, controlName, wxTextCtrl)) field->ChangeValue(wxString::FromUTF8(number));
}

void CDownloadDlg::ShowFilePath(const std::string& path) {
  if (auto* file = XRCCTRL(*m_pWnd, "IDC_FILE", wxTextCtrl)) {
    file->ChangeValue(wxString::FromUTF8(path));
    file->SetInsertionPointEnd();
  }
}
