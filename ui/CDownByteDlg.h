#pragma once
// The LCD screen download dialog: a 64 x 128 one-bit bitmap, the kind of
// screen, its number and, for a parameter screen, the four registers it
// shows. Unlike the other downloads the start takes every control as it
// stands, a typed file path included. The object lives as long as the view,
// so the entries stay for the next opening.

#include "link/ScreenDownload.h"
#include "ui/CDownloadDlg.h"

class CDownByteDlg : public CDownloadDlg {
 public:
  explicit CDownByteDlg(velkor::IMessageSink& messages)
      : CDownloadDlg(messages), m_download(messages, m_progress, *this) {}

  // m_strFilePath, m_strScreenNo, m_strReg, m_nScreenKind and the transfer
  velkor::CScreenDownload m_download;

  velkor::DownloadTarget Target() const override;

 protected:
  const char* ResourceName() const override { return "IDD_DOWN_BYTE"; }
  wxSize DialogSize() const override;
  const char* BrowseFilter() const override;
  velkor::FileKind Kind() const override { return velkor::FILE_KIND_BITMAP; }
  velkor::CTransfer& Transfer() override { return m_download; }
  std::string FilePath() const override { return m_download.m_strFilePath; }
  // Also warns at once when the chosen picture will show inverted.
  void SetFilePath(const std::string& path) override;
  void BindControls() override;
  void TransferToControls() override;
  void TransferFromControls() override;
};
