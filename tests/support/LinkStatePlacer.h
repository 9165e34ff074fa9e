#pragma once
// Puts a port's link state where a test starts from, the way the transfers
// set it: only the handshake, the transfers and the session may set it, and
// this stand-in transfer sends nothing and reads nothing.

#include "common/Sinks.h"
#include "link/Transfer.h"

namespace velkor::test {

class LinkStatePlacer : private IMessageSink, private IProgressSink, private ITransferHost, private CTransfer {
 public:
  LinkStatePlacer() : CTransfer(*this, *this, *this) {}

  void Place(CSerialPort& port, int state) {
    m_pSerial = &port;
    SetLinkState(state);
  }

 private:
  void ShowMessage(const std::string&) override {}
  void SetRange(int) override {}
  void SetStep(int) override {}
  void Step() override {}
  void Close() override {}
  void HideDialog() override {}
  void ShowProgress() override {}
  void EndDialog(bool) override {}
  bool CheckInput() override { return false; }
  bool Start() override { return false; }
  int TickPeriodMs() const override { return 1; }
  std::uint32_t SilenceTicks(int) const override { return 1; }
  void OnAnswerWaitStart() override {}
  void OnAnswerSending() override {}
  void CloseFile() override {}
};

// Sets `port`'s link state to `state`.
inline void PlaceLinkState(CSerialPort& port, int state) { LinkStatePlacer().Place(port, state); }

}  // namespace velkor::test
