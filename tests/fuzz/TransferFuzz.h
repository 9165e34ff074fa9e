#pragma once
// Runs one download against a controller scripted by the fuzz input and
// holds it to its own limits.
//
// The script is played in a loop, one step per tick, so a short input can
// stand for a controller that keeps doing something for ever. Each step is
// one byte:
//
//   0x00..0x5F  answer as the controller should: the command byte of the
//               last request the PC sent (every answer echoes it)
//   0x60..0x7F  ask for a repeat (0x5A)
//   0x80..0x9F  stay silent for 8 * (low five bits + 1) ticks
//   0xA0..0xBF  answer with byte (low five bits) of the last request: the
//               controller lost the packet boundary and reads the body as
//               commands
//   0xC0..0xDF  answer with the next script byte as it is
//   0xE0..0xFF  stay silent for this tick
//
// However the script goes, a download must end (done or timed out) within
// its own limits: each silence limit runs from a reset that marks progress
// (an acknowledged packet), plus a few restarts while it waits for the
// controller's first answers. A download that is still running after that
// many ticks is a finding, and so is one that ends without its end byte
// or its message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/Transfer.h"

namespace velkor::fuzz {

// Restarts of the start phase a download may take before it must give up,
// each worth one start silence limit.
constexpr std::uint32_t START_RESTART_ALLOWANCE = 16;

struct TransferLimits {
  std::uint32_t startSilenceTicks;
  std::uint32_t silenceTicks;
  std::uint32_t dataPackets;
  std::uint8_t endByte;
};

// A message sink, progress window and dialog in one, recording what the
// user would see.
class TransferWitness : public IMessageSink, public IProgressSink, public ITransferHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void SetRange(int maximum) override { range = maximum; }
  void SetStep(int) override {}
  void Step() override {}
  void Close() override {}
  void HideDialog() override {}
  void ShowProgress() override {}
  void EndDialog(bool ok) override {
    ++ends;
    endedOk = ok;
  }

  std::vector<std::string> messages;
  int range = -1;
  int ends = 0;
  bool endedOk = false;
};

// Connects a port over the scripted controller to `transfer` (its file and
// numbers already set, `witness` its sinks and host), starts it and ticks it
// until it ends; aborts with a finding when it breaks a rule.
void RunScriptedTransfer(CTransfer& transfer, const TransferWitness& witness, const TransferLimits& limits,
                         const std::vector<std::uint8_t>& script);

}  // namespace velkor::fuzz
