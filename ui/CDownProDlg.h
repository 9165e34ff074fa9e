#pragma once
// The program download dialog: sends a compiled object file to the
// controller under program number m_download.m_strProgNo. The file is the
// one last chosen with "浏览"; text typed into the file box is not used. The
// object lives as long as the view, so the choice stays for the next opening.

#include "link/ProgramDownload.h"
#include "ui/CDownloadDlg.h"

class CDownProDlg : public CDownloadDlg {
 public:
  explicit CDownProDlg(velkor::IMessageSink& messages)
      : CDownloadDlg(messages), m_download(messages, m_dlgProgress, *this) {}

  velkor::CProgramDownload m_download;  // m_strFilePath, m_strProgNo and the transfer

 protected:
  const char* ResourceName() const override { return "IDD_DOWN_PRO"; }
  wxSize DialogSize() const override;
  const char* BrowseFilter() const override;
  velkor::CTransfer& Transfer() override { return m_download; }
  void SetFilePath(const std::string& path) override { m_download.m_strFilePath = path; }
  void BindControls() override;
  void TransferToControls() override;
};
