#pragma once
// What the three download dialogs share: the dialog window around a
// transfer (link/Transfer.h), its browse button, its start button, the timer
// that ticks the transfer and the progress window. A download dialog shows
// itself until its input has passed the checks, hides while the transfer
// runs and ends by itself when the transfer is over. The rest of the program
// stays locked for the whole run, so no command comes between two packets;
// the view's own link timer keeps ticking and leaves a running transfer
// alone.

#include <chrono>
#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include "editor/WorkflowSettings.h"
#include "link/ControllerSession.h"
#include "link/LinkReport.h"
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
  // time-out. m_pSession and m_pSettings must be set first. `startAtOnce`
  // presses "开始" as soon as the dialog is up (compile and download).
  int DoModal(wxWindow* parent, bool startAtOnce = false);

  // What the dialog sends and where, as its members stand.
  virtual velkor::DownloadTarget Target() const = 0;
  // After a run that ended with wxID_OK: the blocks sent and the seconds
  // from the start to the end.
  int SentBlocks() const { return m_nBlocks; }
  double SentSeconds() const { return m_dSeconds; }

  // The window while the dialog runs (also while it is hidden), else null.
  wxDialog* GetWindow() const { return m_pWnd; }
  bool IsTransferring() const { return m_pLoop != nullptr; }

  velkor::CControllerSession* m_pSession = nullptr;  // runs the transfer; set by the view before each run
  velkor::WorkflowSettings* m_pSettings = nullptr;   // the chooser's folder and the file chosen; set by the view
  // Told how far the download has come, in words, at every block.
  std::function<void(const std::string&)> m_onProgress;
  CProcessDlg m_dlgProgress;
  // The bar above, and the words for m_onProgress: what the transfers step.
  velkor::CProgressReport m_progress{m_dlgProgress, [this](const std::string& text) {
                                       if (m_onProgress) m_onProgress(text);
                                     }};

 protected:
  virtual const char* ResourceName() const = 0;
  virtual wxSize DialogSize() const = 0;  // dialog units
  virtual const char* BrowseFilter() const = 0;
  virtual velkor::FileKind Kind() const = 0;
  virtual velkor::CTransfer& Transfer() = 0;
  virtual std::string FilePath() const = 0;
  virtual void SetFilePath(const std::string& path) = 0;
  // The numbers typed into the dialog, checked before anything is sent;
  // false once their message has been shown.
  virtual bool CheckNumbers() { return true; }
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
  // The controls into the members, the numbers checked, the transfer started.
  void Start();
  void OnTick(wxTimerEvent& event);
  int RunTransfer();

  void HideDialog() override;
  void ShowProgress() override;
  void EndDialog(bool ok) override;

  wxTimer m_timer;
  wxGUIEventLoop* m_pLoop = nullptr;  // while the hidden dialog's transfer runs
  int m_nEndCode = wxID_CANCEL;
  std::chrono::steady_clock::time_point m_started;
  int m_nBlocks = 0;
  double m_dSeconds = 0;
};
