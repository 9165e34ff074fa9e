#pragma once
// The parameter download dialog: sends the register values of a register
// file into parameter page m_download.m_strPageNo of the controller, which
// the user types (0 to 65535). The
// file is the one last chosen with "浏览"; text typed into the file box is
// not used. The object lives as long as the view, so the choice stays.

#include "link/ParamDownload.h"
#include "ui/CDownloadDlg.h"

class CDownParDlg : public CDownloadDlg {
 public:
  explicit CDownParDlg(velkor::IMessageSink& messages)
      : CDownloadDlg(messages), m_download(messages, m_progress, *this) {}

  velkor::CParamDownload m_download;  // m_strFilePath, m_strPageNo and the transfer

  velkor::DownloadTarget Target() const override { return {"params", "boot", m_download.m_strPageNo, {}}; }

 protected:
  const char* ResourceName() const override { return "IDD_DOWN_PAR"; }
  wxSize DialogSize() const override;
  const char* BrowseFilter() const override;
  velkor::FileKind Kind() const override { return velkor::FILE_KIND_REGISTERS; }
  velkor::CTransfer& Transfer() override { return m_download; }
  std::string FilePath() const override { return m_download.m_strFilePath; }
  void SetFilePath(const std::string& path) override { m_download.m_strFilePath = path; }
  bool CheckNumbers() override;
  void BindControls() override;
  void TransferToControls() override;
};
