/*
 * Runs a download against a controller played by the fuzzer's bytes and reports an ending that
 * breaks the rules. What the transfer writes reaches the scripted device through the port, and the
 * device turns script bytes into answers, silence or stray bytes for the port to read. Each round
 * moves the script one step and then gives the transfer one tick, up to a bound worked out from
 * the target's limits. Once a started transfer stops, its outcome must fit the messages, the link
 * state and, after a success, the last byte sent.
 */
#include "TransferFuzz.h"

#include <deque>
#include <memory>

#include "FuzzSupport.h"
#include "common/Messages.h"
#include "link/LinkState.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "support/LinkStatePlacer.h"

namespace velkor::fuzz {

namespace {

constexpr std::uint32_t SILENCE_STEP_TICKS = 8;

class ScriptedController : public ISerialDevice {
 public:
  explicit ScriptedController(const std::vector<std::uint8_t>& script) : m_script(script) {}

  bool Open(const std::string&, int, std::string*) override { return true; }
  void Close() override {}
  bool WriteByte(std::uint8_t byte, int) override {
    m_written.push_back(byte);
    return true;
  }
  int BytesWaiting() override { return static_cast<int>(m_waiting.size()); }
  int Read(std::uint8_t* buffer, int maximum, int) override {
    int count = 0;
    for (; count < maximum && !m_waiting.empty(); ++count) {
      buffer[count] = m_waiting.front();
      m_waiting.pop_front();
    }
    return count;
  }

  // One step of the script, before the PC's tick.
  void Advance() {
    // Without new bytes the last request stays, so the script can answer it late or several times.
    // This comes before the silence check, so that what the PC writes while the controller is
    // quiet still becomes the request.
    if (m_written.size() > m_requestStart) {
      m_request.assign(m_written.begin() + static_cast<std::ptrdiff_t>(m_requestStart), m_written.end());
      m_requestStart = m_written.size();
    }
    if (m_silence > 0) {
      --m_silence;
      return;
    }
    if (m_script.empty()) return;
    const std::uint8_t step = NextScriptByte();
    const std::uint8_t low = step & 0x1F;
    // 96 of the 256 step values answer with the request's first byte, and from 0xE0 up nothing is
    // sent. Before the PC has written anything there is no request, and front() on an empty vector
    // would be undefined.
    if (step < 0x60) {
      if (!m_request.empty()) m_waiting.push_back(m_request.front());
    } else if (step < 0x80) {
      m_waiting.push_back(wire::REPEAT);
    } else if (step < 0xA0) {
      // This step is itself a quiet one, hence the - 1: a step of 0x80 leaves 7 more, 8 in all,
      // and 0x9F makes 256.
      m_silence = SILENCE_STEP_TICKS * (low + 1u) - 1;
    } else if (step < 0xC0) {
      if (!m_request.empty()) m_waiting.push_back(m_request[low % m_request.size()]);
    } else if (step < 0xE0) {
      m_waiting.push_back(NextScriptByte());
    }
  }

  const std::vector<std::uint8_t>& Written() const { return m_written; }

 private:
  // Starts over at the script's end, so a short input can still answer a long transfer. The script
  // must not be empty, which Advance checks first, or the modulo would divide by zero.
  std::uint8_t NextScriptByte() { return m_script[m_next++ % m_script.size()]; }

  const std::vector<std::uint8_t>& m_script;
  std::size_t m_next = 0;
  std::uint32_t m_silence = 0;
  std::vector<std::uint8_t> m_written;
  std::size_t m_requestStart = 0;
  std::vector<std::uint8_t> m_request;  // what the PC wrote in its last tick that wrote anything
  std::deque<std::uint8_t> m_waiting;
};

// Allows each counted wait its silence limit plus one tick. With 3 data packets and a silence
// limit of 10, the middle term is 5 * 11 = 55 ticks. The products are taken in 64 bits so that
// large limits do not wrap.
std::uint64_t TickBound(const TransferLimits& limits) {
  return std::uint64_t{START_RESTART_ALLOWANCE} * (limits.startSilenceTicks + 1) +
         std::uint64_t{limits.dataPackets + 2} * (limits.silenceTicks + 1) +
         std::uint64_t{CTransfer::SETTLE_MS};  // the wait after the end byte, at one tick a millisecond at most
}

// The order of the cases matters: what is neither a success nor doubtful is taken as a download
// that gave up, which must leave one message, an idle link and a closed port.
void CheckEnding(const CTransfer& transfer, const CSerialPort& port, const ScriptedController& controller,
                 const TransferWitness& witness, const TransferLimits& limits) {
  if (witness.ends != 1) fuzz::Finding("the dialog was not ended exactly once");
  if (transfer.Succeeded()) {
    if (!witness.endedOk || !witness.messages.empty()) fuzz::Finding("a finished download ended the dialog wrongly");
    if (port.LinkState() != LINK_CONNECTED) fuzz::Finding("a finished download left the link state at " + std::to_string(port.LinkState()));
    if (controller.Written().back() != limits.endByte) fuzz::Finding("a finished download did not send its end byte last");
    return;
  }
  if (witness.endedOk) fuzz::Finding("a failed download ended the dialog with OK");
  // Answers out of step: the controller may hold anything, and the user is
  // told to send it again; the link stays up.
  if (transfer.Doubtful()) {
    if (witness.messages != std::vector<std::string>{MSG_ANSWERS_OUT_OF_STEP})
      fuzz::Finding("a doubtful download did not say so once");
    if (port.LinkState() != LINK_CONNECTED) fuzz::Finding("a doubtful download did not keep the link");
    return;
  }
  if (witness.messages != std::vector<std::string>{"控制器无应答！"})
    fuzz::Finding("a download that gave up did not say \"控制器无应答！\" once");
  if (port.LinkState() != LINK_IDLE || port.IsOpen()) fuzz::Finding("a download that gave up left the port open or the link up");
}

}  // namespace

void RunScriptedTransfer(CTransfer& transfer, const TransferWitness& witness, const TransferLimits& limits,
                         const std::vector<std::uint8_t>& script) {
  auto device = std::make_unique<ScriptedController>(script);
  ScriptedController& controller = *device;
  CSerialPort port(std::move(device));
  port.Open("/dev/fuzz-controller", 9600);
  test::PlaceLinkState(port, LINK_CONNECTED);
  transfer.m_pSerial = &port;
  if (!transfer.Start()) {
    if (witness.messages.size() != 1 || !controller.Written().empty()) fuzz::Finding("a refused start sent bytes or gave no message");
    return;
  }
  const std::uint64_t bound = TickBound(limits);
  for (std::uint64_t ticks = 0; transfer.IsRunning(); ++ticks) {
    if (ticks == bound) {
      fuzz::Finding("the download did not end within its limits",
                    "still running after " + std::to_string(bound) + " ticks, " + std::to_string(controller.Written().size()) +
                        " bytes sent, link state " + std::to_string(port.LinkState()));
    }
    // The script moves before the tick, so bytes written in one tick are answered in the next
    // round at the earliest.
    controller.Advance();
    transfer.Tick();
  }
  CheckEnding(transfer, port, controller, witness, limits);
}

}  // namespace velkor::fuzz
