#pragma once
// What the three download dialogs share: the dialog window around a
// transfer (link/Transfer.h), its browse button, its start button, the timer
// that ticks the transfer and the progress window. A download dialog shows
// itself until its input has passed the checks, hides while the transfer
// runs and ends by itself when the transfer is over. The rest of the program
// stays locked for the whole run, so no command comes between two packets;
// the view's own link timer keeps ticking and leaves a running transfer
// alone.

#include <string>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include "link/ControllerSession.h"
#include "ui/CProcessDlg.h"

class CDownloadDlg : public velkor::ITransferHost {
 public:
  // The transfer's messages go to `messages`, which must outlive the dialog.
  explicit CDownloadDlg(velkor::IMessageSink& messages);
  ~CDownloadDlg() override;
  CDownloadDlg(const CDownloadDlg&) = delete;
  CDownloadDlg& operator=(const CDownloadDlg&) = delete;

  // Runs the dialog over `parent` until it is cancelled (wxID_CANCEL) or its
  // transfer has ended: wxID_OK after the end byte, wxID_CANCEL after a
  // time-out. m_pSession must be set first.
  int DoModal(wxWindow* parent);

  // The window while the dialog runs (also while it is hidden), else null.
  wxDialog* GetWindow() const { return m_pWnd; }
  bool IsTransferring() const { return m_pLoop != nullptr; }

  velkor::CControllerSession* m_pSession = nullptr;  // runs the transfer; set by the view before each run
  CProcessDlg m_dlgProgress;

 protected:
  virtual const char* ResourceName() const = 0;
  virtual wxSize DialogSize() const = 0;  // dialog units
  virtual const char* BrowseFilter() const = 0;
  virtual velkor::CTransfer& Transfer() = 0;
  virtual void SetFilePath(const std::string& path) = 0;
  // Binds the dialog's own controls (text changes, limits) once it is loaded.
  virtual void BindControls() = 0;
  // Members into controls: on opening and after every browse.
  virtual void TransferToControls() = 0;
  // Controls into members before the start; most dialogs keep them current
  // as they change.
  virtual void TransferFromControls() {}
  // The chosen file in the file box, its end in view.
  void ShowFilePath(const std::string& path);
  // The number box `controlName` (program number, page: four characters at
  // most) keeps `number` current as it is typed in.
  void BindNumberField(const char* controlName, std::string& number);
  void ShowNumberField(const char* controlName, const std::string& number);

  velkor::IMessageSink& m_messages;
  wxDialog* m_pWnd = nullptr;

 private:
  void OnBrowse(wxCommandEvent& event);
  void OnStart(wxCommandEvent& event);
  void OnTick(wxTimerEvent& event);
  int RunTransfer();

  void HideDialog() override;
  void ShowProgress() override;
  void EndDialog(bool ok) override;

  wxTimer m_timer;
  wxGUIEventLoop* m_pLoop = nullptr;  // while the hidden dialog's transfer runs
  int m_nEndCode = wxID_CANCEL;
};
