#pragma once
// The program download dialog: sends a compiled object file to the
// controller under program number m_download.m_strProgNo, which the user
// types (0 to 65535). The file is the one last chosen with "浏览" or set by
// the view (the object file just compiled); text typed into the file box is
// not used. The object lives as long as the view, so the choice stays for
// the next opening.

#include "link/ProgramDownload.h"
#include "ui/CDownloadDlg.h"

class CDownProDlg : public CDownloadDlg {
 public:
  explicit CDownProDlg(velkor::IMessageSink& messages)
      : CDownloadDlg(messages), m_download(messages, m_progress, *this) {}

  velkor::CProgramDownload m_download;  // m_strFilePath, m_strProgNo and the transfer

  velkor::DownloadTarget Target() const override { return {"program", "boot", m_download.m_strProgNo, {}}; }

 protected:
  const char* ResourceName() const override { return "IDD_DOWN_PRO"; }
  wxSize DialogSize() const override;
  const char* BrowseFilter() const override;
  velkor::FileKind Kind() const override { return velkor::FILE_KIND_OBJECT; }
  velkor::CTransfer& Transfer() override { return m_download; }
  std::string FilePath() const override { return m_download.m_strFilePath; }
  void SetFilePath(const std::string& path) override { m_download.m_strFilePath = path; }
  bool CheckNumbers() override;
  void BindControls() override;
  void TransferToControls() override;
};
