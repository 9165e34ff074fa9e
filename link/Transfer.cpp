/*
 * Drives a transfer from start byte to outcome, leaving the packet sequence to the derived class.
 * BeginTransfer sets the waiting state; ticks then apply the time limits and hand each answer to
 * the handler for the current link state. FinishTransfer starts a settling wait, and the transfer
 * ends as succeeded, doubtful or failed. Ticks and early answers share the same state, so both
 * check for settling first.
 */
#include "link/Transfer.h"

#include <algorithm>

#include "common/Messages.h"
#include "files/RegisterFormat.h"
#include "link/Protocol.h"

namespace velkor {

void CTransfer::SetLinkState(int state) {
  if (m_pSerial) m_pSerial->SetLinkState(state);
}

void CTransfer::BeginTransfer(std::uint8_t startByte, int progressRange) {
  m_host.HideDialog();
  m_nTicks = 0;
  m_bRunning = true;
  m_bSucceeded = false;
  m_bDoubtful = false;
  m_bSettling = false;
  m_nOpeningRestarts = 0;
  SendByte(startByte);
  SetLinkState(LINK_WAIT_START);
  m_host.ShowProgress();
  m_progress.SetRange(progressRange);
  m_progress.SetStep(1);
}

void CTransfer::Tick() {
  ++m_nTicks;
  if (m_bSettling) {
    SettleTick();
    return;
  }
  const int state = LinkState();
  // Any other state (connected, idle after a time-out) is not ours to act on.
  if (!IsTransferState(state) || OnTimedStep(state)) return;
  // Silence is tested before reading, so an answer still unread on the limit tick does not save
  // the transfer.
  if (m_nTicks >= SilenceTicks(state)) {
    // PortGone ends the transfer itself when the line hung up, so only one of the two messages
    // appears.
    if (!PortGone()) TimeOut();
    return;
  }
  TakeAnswer(state);
}

void CTransfer::TakeWaitingAnswer() {
  if (m_bSettling) {
    if (ReadAnswer()) EndDoubtful();
    return;
  }
  const int state = LinkState();
  if (IsTransferState(state)) TakeAnswer(state);
}

void CTransfer::SettleTick() {
  // An answer wins over the elapsed time, even on the last tick. At a period of 50 ms the wait
  // ends on tick 20.
  if (ReadAnswer()) {
    EndDoubtful();
  } else if (!PortGone() && m_nTicks * TickPeriodMs() >= static_cast<std::uint32_t>(SETTLE_MS)) {
    EndSucceeded();
  }
}

bool CTransfer::AnswersInStep() {
  if (!m_pSerial || m_pSerial->BytesWaiting() <= 0) return true;
  EndDoubtful();
  return false;
}

bool CTransfer::PortGone() {
  if (!m_pSerial || !m_pSerial->HungUp()) return false;
  EndPortGone();
  return true;
}

void CTransfer::TakeAnswer(int state) {
  if (!ReadAnswer()) {
    PortGone();
    return;
  }
  if (state == LINK_WAIT_START)
    OnAnswerWaitStart();
  else
    OnAnswerSending();
}

bool CTransfer::RestartOpening() {
  // Counts before comparing: the eighth restart goes on, the ninth times out.
  if (++m_nOpeningRestarts > MAX_OPENING_RESTARTS) {
    TimeOut();
    return false;
  }
  m_nTicks = 0;
  return true;
}

void CTransfer::FillNumberBlock(const std::string& numberText) {
  const auto number = static_cast<std::uint16_t>(ParseRegisterValue(numberText));
  std::fill(std::begin(m_byBlock), std::end(m_byBlock), 0);
  // High byte first: 0x1234 gives 0x12, then 0x34.
  m_byBlock[0] = static_cast<std::uint8_t>(number >> 8);
  m_byBlock[1] = static_cast<std::uint8_t>(number & 0xFF);
}

void CTransfer::SendByte(std::uint8_t byte) {
  m_byCmd = byte;
  if (m_pSerial) m_pSerial->Write(&m_byCmd, 1);
}

void CTransfer::SendBlock(std::uint8_t command, std::uint8_t trailer) {
  SendByte(command);
  if (m_pSerial) m_pSerial->Write(m_byBlock, wire::PACKET_BODY_SIZE);
  SendByte(trailer);
}

void CTransfer::SendCheckedBlock(std::uint8_t command) { SendBlock(command, wire::XorCheck(m_byBlock)); }

bool CTransfer::ReadAnswer() {
  if (!m_pSerial || m_pSerial->BytesWaiting() <= 0) return false;
  return m_pSerial->Read(&m_byRx, 1) == 1;
}

void CTransfer::FinishTransfer(std::uint8_t endByte) {
  SendByte(endByte);
  CloseFile();
  // The transfer still counts as running, so its ticks go on; the count restarts to measure the
  // settling wait alone.
  m_bSettling = true;
  m_nTicks = 0;
}

void CTransfer::EndSucceeded() {
  m_bSettling = false;
  SetLinkState(LINK_CONNECTED);
  m_progress.Close();
  m_bRunning = false;
  m_bSucceeded = true;
  m_host.EndDialog(true);
}

void CTransfer::EndDoubtful() {
  m_bSettling = false;
  CloseFile();
  // Unlike EndFailed, this leaves the port open and the link connected.
  SetLinkState(LINK_CONNECTED);
  m_progress.Close();
  m_bRunning = false;
  m_bSucceeded = false;
  m_bDoubtful = true;
  m_nTicks = 0;
  m_host.EndDialog(false);
  ShowMessage(MSG_ANSWERS_OUT_OF_STEP);
}

void CTransfer::EndPortGone() {
  EndFailed();
  ShowMessage(MSG_PORT_GONE);
}

void CTransfer::TimeOut() {
  EndFailed();
  ShowMessage(MSG_NO_ANSWER);
}

void CTransfer::Abandon() {
  // Without this check, a call after a finished transfer would close the port and set the link
  // idle.
  if (m_bRunning) EndFailed();
}

void CTransfer::EndFailed() {
  m_bSettling = false;
  SetLinkState(LINK_IDLE);
  m_progress.Close();
  m_bRunning = false;
  m_bSucceeded = false;
  m_host.EndDialog(false);
  m_nTicks = 0;
  m_byCmd = 0;
  CloseFile();
  if (m_pSerial) m_pSerial->Close();
}

}  // namespace velkor
