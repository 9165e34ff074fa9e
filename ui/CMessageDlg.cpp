#include "ui/CMessageDlg.h"
#include "ui/CVelkorApp.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace {
const wxSize MESSAGE_DLG_SIZE(180, 71);  // dialog units
}

CMessageDlg::~CMessageDlg() {
  // The window dies with its object, even when the program ends with it open.
  delete m_pWnd.get();
}

void CMessageDlg::Open(wxWindow* parent) {
  if (m_bOpen) return;
  wxDialog* dialog = CVelkorApp::Dialogs().LoadDialog(parent, "IDD_MESSAGE");
  if (dialog == nullptr) return;
  m_pWnd = dialog;
  dialog->SetClientSize(dialog->ConvertDialogToPixels(MESSAGE_DLG_SIZE));
  dialog->Bind(wxEVT_CLOSE_WINDOW, &CMessageDlg::OnClose, this);
  dialog->Bind(wxEVT_CHAR_HOOK, &CMessageDlg::OnCharHook, this);
  dialog->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Copy(); }, XRCID("IDC_COPY"));
  dialog->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Clear(); }, XRCID("IDC_CLEAR"));
  TransferInfo();
  dialog->Show();
  m_bOpen = true;
}

void CMessageDlg::Add(const std::string& text) {
  m_log.Add(text);
  if (m_pWnd) TransferInfo();
}

void CMessageDlg::AddDetail(const std::string& text) {
  m_log.AddDetail(text);
  if (m_pWnd) TransferInfo();
}

void CMessageDlg::Copy() {
  wxClipboardLocker locker;
  if (!locker) return;
  wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(m_log.Text())));
}

void CMessageDlg::Clear() {
  m_log.Clear();
  if (m_pWnd) TransferInfo();
}

// The newest line stays in view from its start, where its time is: the end
// of a long line would scroll the times out of sight.
void CMessageDlg::TransferInfo() {
  if (auto* edit = XRCCTRL(*m_pWnd, "IDC_INFO", wxTextCtrl)) {
    edit->ChangeValue(wxString::FromUTF8(m_log.Text()));
    edit->ShowPosition(edit->XYToPosition(0, std::max(edit->GetNumberOfLines() - 1, 0)));
  }
}

void CMessageDlg::OnClose(wxCloseEvent&) {
  m_bOpen = false;
  m_pWnd->Destroy();
  m_pWnd = nullptr;
}

void CMessageDlg::OnCharHook(wxKeyEvent& event) {
  // Enter does nothing here; Esc closes the window like its close box.
  const int key = event.GetKeyCode();
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) return;
  if (key == WXK_ESCAPE) {
    m_pWnd->Close();
    return;
  }
  event.Skip();
}
