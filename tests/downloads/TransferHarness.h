#pragma once
// A connected port over a scripted line, and one recorder that plays the
// message sink, the progress window and the dialog of a transfer, so a test
// sees what the user would: messages, progress calls, the dialog's end.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/Sinks.h"
#include "link/SerialPort.h"
#include "link/Transfer.h"
#include "support/ScriptedSerialDevice.h"
#include "support/LinkStatePlacer.h"

namespace velkor::test {

class TransferRecorder : public IMessageSink, public IProgressSink, public ITransferHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void SetRange(int maximum) override { events.push_back("range " + std::to_string(maximum)); }
  void SetStep(int step) override { events.push_back("step size " + std::to_string(step)); }
  void Step() override { ++steps; }
  void Close() override { events.push_back("progress closed"); }
  void HideDialog() override { events.push_back("hidden"); }
  void ShowProgress() override { events.push_back("progress shown"); }
  void EndDialog(bool ok) override { events.push_back(ok ? "end ok" : "end failed"); }

  std::vector<std::string> messages;
  std::vector<std::string> events;
  int steps = 0;
};

struct TransferHarness {
  TransferHarness() : port(std::make_unique<ScriptedSerialDevice>(line)) {
    port.Open("/dev/ttyFAKE", 9600);
    test::PlaceLinkState(port, LINK_CONNECTED);
  }

  // Queues the controller's answer, runs one tick and returns what the PC
  // wrote during it.
  std::vector<std::uint8_t> Answer(CTransfer& transfer, std::uint8_t answer) {
    line.Answer({answer});
    transfer.Tick();
    return line.TakeWritten();
  }
  // Two answers arriving together, then one tick.
  std::vector<std::uint8_t> Answer2(CTransfer& transfer, std::uint8_t first, std::uint8_t second) {
    line.Answer({first, second});
    transfer.Tick();
    return line.TakeWritten();
  }
  // Runs `count` ticks with nothing to read; what the PC wrote meanwhile.
  std::vector<std::uint8_t> Silence(CTransfer& transfer, int count) {
    for (int i = 0; i < count; ++i) transfer.Tick();
    return line.TakeWritten();
  }

  // Runs the quiet wait after the end byte, at whose end a transfer that
  // heard nothing more succeeds; what the PC wrote meanwhile.
  std::vector<std::uint8_t> Settle(CTransfer& transfer) {
    return Silence(transfer, CTransfer::SETTLE_MS / transfer.TickPeriodMs());
  }

  ScriptedLine line;
  CSerialPort port;
  TransferRecorder recorder;
};

// `command`, `body`, `trailer`: one packet as it goes on the wire.
inline std::vector<std::uint8_t> Packet(std::uint8_t command, const std::vector<std::uint8_t>& body,
                                        std::uint8_t trailer) {
  std::vector<std::uint8_t> packet(body.size() + 2);
  packet.front() = command;
  std::copy(body.begin(), body.end(), packet.begin() + 1);
  packet.back() = trailer;
  return packet;
}

inline std::uint8_t XorOf(const std::vector<std::uint8_t>& body) {
  std::uint8_t x = 0;
  for (std::uint8_t b : body) x = static_cast<std::uint8_t>(x ^ b);
  return x;
}

}  // namespace velkor::test
