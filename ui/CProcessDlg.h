#pragma once
// The progress window of the downloads: a small modeless window holding one
// progress bar, with a caption but no close box, shown while a transfer
// sends its packets. The object belongs to the download dialog; its window
// exists from Create() until the dialog ends (or Destroy()).

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/weakref.h>

#include "common/Sinks.h"

class CProcessDlg : public velkor::IProgressSink {
 public:
  CProcessDlg() = default;
  ~CProcessDlg() override;
  CProcessDlg(const CProcessDlg&) = delete;
  CProcessDlg& operator=(const CProcessDlg&) = delete;

  // Creates the window over `owner` (it dies with its owner at the latest)
  // and shows it, with an empty bar.
  void Create(wxWindow* owner);
  // The window goes now rather than with its owner.
  void Destroy();

  // 0..maximum; a bar of range 0 stays empty.
  void SetRange(int maximum) override;
  void SetStep(int step) override;
  // One step on; the bar stops at its maximum.
  void Step() override;
  // Hides the window; a close request to the window does the same.
  void Close() override;

  wxDialog* GetWindow() const { return m_pWnd.get(); }
  int GetRange() const { return m_nRange; }
  int GetPos() const { return m_nPos; }

  wxGauge* m_ctrlProgress = nullptr;  // the bar, while the window exists

 private:
  void ShowPos();

  wxWeakRef<wxDialog> m_pWnd;
  int m_nRange = 0;
  int m_nStep = 1;
  int m_nPos = 0;
};
