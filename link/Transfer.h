#pragma once
// What the three downloads (program, parameters, LCD screen) share: the
// stop-and-wait packet scheme over the shared CSerialPort, the tick count
// that measures the controller's silence, and the way a transfer talks to
// whoever runs it.
//
// A transfer owns no timer. Whoever runs it calls Start() once; when that
// returns true, it calls Tick() every TickPeriodMs() until IsRunning() turns
// false. Each tick reads at most one answer byte.
//
// Every limit counts silence, and the controller restarts the count whenever
// it asks for the opening packet again. A line that garbles the opening can
// make it ask for ever (the packet's body read as a fresh start command), so
// such restarts are bounded too: past MAX_OPENING_RESTARTS the transfer ends
// as if the controller had fallen silent.

#include <cstdint>
#include <string>

#include "common/Sinks.h"
#include "link/SerialPort.h"

namespace velkor {

// The dialog (or command) that runs a transfer.
class ITransferHost {
 public:
  virtual ~ITransferHost() = default;
  // The file passed its checks: the start dialog gets out of the way.
  virtual void HideDialog() = 0;
  // Create and show the progress window; its range follows through the
  // progress sink.
  virtual void ShowProgress() = 0;
  // The transfer is over: `ok` after the end byte was sent and no answer
  // followed it, false after a time-out, a lost port or answers out of step
  // (whose message has already gone to the message sink). The ticking stops
  // here.
  virtual void EndDialog(bool ok) = 0;
};

class CTransfer {
 public:
  CTransfer(IMessageSink& messages, IProgressSink& progress, ITransferHost& host)
      : m_messages(messages), m_progress(progress), m_host(host) {}
  virtual ~CTransfer() = default;
  CTransfer(const CTransfer&) = delete;
  CTransfer& operator=(const CTransfer&) = delete;

  // The start checks alone, with their messages, touching neither the port
  // nor any file but the input: lets a caller refuse bad input before it
  // connects. Start() runs them again.
  virtual bool CheckInput() = 0;
  // Checks the input and sends the start byte. False, with the message shown
  // and nothing sent, when a check fails.
  virtual bool Start() = 0;
  // Answers that may restart the opening (the start byte echoed, or 0x5A
  // before the opening packet was accepted): a healthy line needs one, a
  // noisy one a few more.
  static constexpr int MAX_OPENING_RESTARTS = 8;

  // One timer period: counts the tick, applies the time limits of the link
  // state, then takes at most one answer.
  void Tick();
  // For an answer-paced run: takes an answer that is waiting now, between
  // ticks, without counting a tick (the time limits stay with Tick()).
  void TakeWaitingAnswer();
  // Ends a running transfer as a time-out does (link state idle, progress
  // and file closed, port closed) but without a message: the caller says
  // why it stopped. Nothing happens when it is not running.
  void Abandon();
  virtual int TickPeriodMs() const = 0;

  // Between a successful Start() and the end or time-out.
  bool IsRunning() const { return m_bRunning; }
  // How the last transfer ended: true after the end byte.
  bool Succeeded() const { return m_bSucceeded; }
  // True when the last transfer ended because the controller's answers no
  // longer matched the packets sent: the controller may hold the file
  // twice over or in part. The link itself still stands (LINK_CONNECTED).
  bool Doubtful() const { return m_bDoubtful; }

  // After the end byte the transfer listens this long more: an answer then
  // is one the controller gave to a packet the PC took for answered already.
  static constexpr int SETTLE_MS = 1000;

  CSerialPort* m_pSerial = nullptr;  // the shared port; set before Start()

  std::uint8_t m_byBlock[16] = {};  // body of the packet being sent; kept between packets
  std::uint8_t m_byCmd = 0;         // command or trailer byte being sent
  std::uint8_t m_byRx = 0;          // answer byte received
  std::uint32_t m_nTicks = 0;       // ticks since the last reset

 protected:
  void ShowMessage(const std::string& text) { m_messages.ShowMessage(text); }
  int LinkState() const { return m_pSerial ? m_pSerial->LinkState() : LINK_IDLE; }
  void SetLinkState(int state);

  // Ticks of silence after which the transfer gives up in `state`
  // (LINK_WAIT_START or LINK_SENDING).
  virtual std::uint32_t SilenceTicks(int state) const = 0;
  // Work that falls due on time alone, before the silence check; true when
  // it used the tick (no answer is read then).
  virtual bool OnTimedStep(int state) {
    (void)state;
    return false;
  }
  // The answer in m_byRx while the start byte waits for its answer, and
  // while data packets are being sent.
  virtual void OnAnswerWaitStart() = 0;
  virtual void OnAnswerSending() = 0;

  // The controller asked for the opening packet again: restarts the silence
  // count, or, past MAX_OPENING_RESTARTS, times out and returns false.
  bool RestartOpening();
  // m_byBlock as a number packet's body: `numberText` read as a register
  // value, taken as 16 bits, high byte first, then 14 zero bytes.
  void FillNumberBlock(const std::string& numberText);

  // Hides the dialog, resets the tick count, sends `startByte`, enters
  // LINK_WAIT_START and shows the progress window with 0..progressRange.
  void BeginTransfer(std::uint8_t startByte, int progressRange);
  void SendByte(std::uint8_t byte);
  // `command`, the 16 bytes of m_byBlock, `trailer`.
  void SendBlock(std::uint8_t command, std::uint8_t trailer);
  // `command`, m_byBlock and the XOR of m_byBlock.
  void SendCheckedBlock(std::uint8_t command);
  // Reads one waiting answer into m_byRx; false when nothing waits.
  bool ReadAnswer();
  // Sends `endByte` and closes the file; SETTLE_MS later, with no answer
  // meanwhile, returns to LINK_CONNECTED and ends the dialog with OK.
  void FinishTransfer(std::uint8_t endByte);
  // At an answer that accepts a packet: false, with the transfer ended as
  // doubtful, when another answer already waits behind it, as no packet
  // sent so far can have earned one.
  bool AnswersInStep();
  // The controller fell silent: link state idle, progress and dialog closed,
  // file and port closed, MSG_NO_ANSWER.
  void TimeOut();
  // TimeOut() without the message.
  void EndFailed();

  virtual void CloseFile() = 0;

  IMessageSink& m_messages;
  IProgressSink& m_progress;
  ITransferHost& m_host;

 private:
  static bool IsTransferState(int state) { return state == LINK_WAIT_START || state == LINK_SENDING; }
  void TakeAnswer(int state);
  // A tick of the wait after the end byte.
  void SettleTick();
  void EndSucceeded();
  // The answers went out of step: MSG_ANSWERS_OUT_OF_STEP, link connected.
  void EndDoubtful();
  // The port hung up: MSG_PORT_GONE, port closed, link idle.
  void EndPortGone();
  // True (with the transfer ended) when the far end hung up.
  bool PortGone();

  bool m_bRunning = false;
  bool m_bSucceeded = false;
  bool m_bDoubtful = false;
  bool m_bSettling = false;
  int m_nOpeningRestarts = 0;
};

}  // namespace velkor
