#pragma once
// The parameter download dialog: sends the register values of a register
// file into parameter page m_download.m_strPageNo of the controller. The
// file is the one last chosen with "浏览"; text typed into the file box is
// not used. The object lives as long as the view, so the choice stays.

#include "link/ParamDownload.h"
#include "ui/CDownloadDlg.h"

class CDownParDlg : public CDownloadDlg {
 public:
  explicit CDownParDlg(velkor::IMessageSink& messages)
      : CDownloadDlg(messages), m_download(messages, m_dlgProgress, *this) {}

  velkor::CParamDownload m_download;  // m_strFilePath, m_strPageNo and the transfer

 protected:
  const char* ResourceName() const override { return "IDD_DOWN_PAR"; }
  wxSize DialogSize() const override;
  const char* BrowseFilter() const override;
  velkor::CTransfer& Transfer() override { return m_download; }
  void SetFilePath(const std::string& path) override { m_download.m_strFilePath = path; }
  void BindControls() override;
  void TransferToControls() override;
};
