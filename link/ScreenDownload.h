#pragma once
// Puts a 64 x 128 one-bit bitmap on the controller's display: the bitmap is
// checked, converted into screen data, written to the screen data file and
// streamed from it: 0x08; 0x18 with the header block; 64 packets 0x09 with
// 16 data bytes, each answered 0x09; then 0x0A. Every packet carries the XOR
// of its body.

#include <cstdio>
#include <optional>
#include <string>

#include "files/ScreenData.h"
#include "link/ScreenHeader.h"
#include "link/Transfer.h"

namespace velkor {

class CScreenDownload : public CTransfer {
 public:
  static constexpr int TICK_PERIOD_MS = 50;
  static constexpr std::uint32_t START_SILENCE_TICKS = 200;  // 10 s
  static constexpr std::uint32_t SILENCE_TICKS = 800;        // 40 s

  using CTransfer::CTransfer;
  ~CScreenDownload() override { CloseFile(); }

  // Range checks, bitmap checks and conversion, then the screen data file
  // (ScreenDataFilePath()) is written and opened for streaming; each failure
  // shows its message and sends nothing. Then hides the dialog and sends 0x08.
  bool CheckInput() override;
  bool Start() override;
  int TickPeriodMs() const override { return TICK_PERIOD_MS; }

  std::string m_strFilePath;
  std::string m_strScreenNo = "0";
  std::string m_strReg[4] = {"0", "0", "0", "0"};
  int m_nScreenKind = SCREEN_KIND_BOOT;

 private:
  ScreenTarget Target() const;
  // Range checks, then the bitmap's checks and conversion.
  std::optional<ScreenData> CheckedScreen();
  std::uint32_t SilenceTicks(int state) const override {
    return state == LINK_WAIT_START ? START_SILENCE_TICKS : SILENCE_TICKS;
  }
  void OnAnswerWaitStart() override;
  void OnAnswerSending() override;
  // Up to 16 bytes of the data file into m_byBlock; the count read.
  std::size_t ReadDataBlock();
  void CloseFile() override;

  std::FILE* m_fileDat = nullptr;
};

}  // namespace velkor
