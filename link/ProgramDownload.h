#pragma once
// Sends a compiled object file to the controller under a program number:
// 0x02; 0x12 with the number; one 0x03 packet per 16 bytes after the file
// header, each with its XOR check byte and acknowledged by 0x03; then 0x04.
// The progress bar counts the blocks the controller acknowledged, so it is
// full only when the whole file has arrived.

#include <string>

#include "compiler/ObjectFile.h"
#include "link/Transfer.h"

namespace velkor {

class CProgramDownload : public CTransfer {
 public:
  static constexpr int TICK_PERIOD_MS = 10;
  static constexpr std::uint32_t SILENCE_TICKS = 800;  // 8 s

  using CTransfer::CTransfer;

  // Opens m_strFilePath and checks its header (MSG_CANNOT_OPEN_FILE,
  // MSG_FILE_FORMAT_ERROR) and, unless m_bSendWithoutEnd, that it ends with
  // its END record (MSG_NO_END_RECORD); then hides the dialog, sends 0x02 and sets the
  // progress range to the file's block count (at most 65535).
  bool CheckInput() override;
  bool Start() override;
  int TickPeriodMs() const override { return TICK_PERIOD_MS; }

  std::string m_strFilePath;
  std::string m_strProgNo = "001";
  // Sends a file without its END record as it stands: only for whoever
  // asked for it knowingly (`velkor download --force`).
  bool m_bSendWithoutEnd = false;

 private:
  // Opens the file and checks its header; the file stays open on success.
  bool OpenAndCheck();
  std::uint32_t SilenceTicks(int) const override { return SILENCE_TICKS; }
  void OnAnswerWaitStart() override;
  void OnAnswerSending() override;
  // Reads the next piece into m_byBlock and sends it, or ends the transfer
  // when the file is exhausted.
  void SendNextBlock();
  void CloseFile() override { m_fileObj.Close(); }

  CObjectFileReader m_fileObj;
};

}  // namespace velkor
