#pragma once
// Sends the register values of a register file to a parameter page of the
// controller: 0x05; 0x15 with the page; one 0x06 packet per four register
// lines, acknowledged by 0x06; then 0x07. Packets end with 0x55, or with 0x00
// when the PC repeats one on its own after 100 silent ticks.

#include <sstream>
#include <string>

#include "link/Transfer.h"

namespace velkor {

class CParamDownload : public CTransfer {
 public:
  static constexpr int TICK_PERIOD_MS = 10;
  static constexpr std::uint32_t REPEAT_TICK = 100;    // 1 s
  static constexpr std::uint32_t SILENCE_TICKS = 800;  // 8 s
  static constexpr int PROGRESS_RANGE = 1024;          // packets of a full register file
  static constexpr int VALUES_PER_PACKET = 4;

  using CTransfer::CTransfer;

  // Reads m_strFilePath whole, under the register file's shared lock, and
  // checks its first line against the register file header
  // (MSG_CANNOT_OPEN_FILE, MSG_FILE_TOO_LARGE, MSG_FILE_FORMAT_ERROR); then
  // hides the dialog and sends 0x05. What is sent is that one reading: a
  // save of the file meanwhile changes nothing on the line.
  bool CheckInput() override;
  bool Start() override;
  int TickPeriodMs() const override { return TICK_PERIOD_MS; }

  std::string m_strFilePath;
  std::string m_strPageNo = "001";
  std::string m_strLine;  // the line just read

 private:
  // Reads the file and checks its first line; the text stays on success.
  bool OpenAndCheck();
  std::uint32_t SilenceTicks(int) const override { return SILENCE_TICKS; }
  // The repeat of the last packet, trailer 0x00, at REPEAT_TICK.
  bool OnTimedStep(int state) override;
  void OnAnswerWaitStart() override;
  void OnAnswerSending() override;
  // Reads the next line and sends the data packet it starts (true), or ends
  // the transfer when the file is exhausted (false).
  bool SendNextPacket();
  // The next line into m_strLine without its line end; false (and an empty
  // m_strLine) at the end of the file.
  bool ReadLine();
  // m_strLine and the three lines after it, as four 32-bit values; lines
  // past the end of the file count as 0.
  void BuildDataBlock();
  void CloseFile() override { m_fileText.str(std::string()); }

  std::istringstream m_fileText;
};

}  // namespace velkor
