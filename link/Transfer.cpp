#include "link/Transfer.h"

#include "link/Protocol.h"

namespace velkor {

const char* const MSG_CANNOT_OPEN_FILE = "不能打开文件:%s !";
const char* const MSG_FILE_FORMAT_ERROR = "文件格式错误！";
const char* const MSG_NO_ANSWER = "控制器无应答！";

std::string FormatWithPath(const std::string& pattern, const std::string& path) {
  std::string text = pattern;
  std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

void CTransfer::SetLinkState(int state) {
  if (m_pSerial) m_pSerial->m_nLinkState = state;
}

void CTransfer::BeginTransfer(std::uint8_t startByte, int progressRange) {
  m_host.HideDialog();
  m_nTicks = 0;
  m_bRunning = true;
  m_bSucceeded = false;
  SendByte(startByte);
  SetLinkState(LINK_WAIT_START);
  m_host.ShowProgress();
  m_progress.SetRange(progressRange);
  m_progress.SetStep(1);
}

void CTransfer::Tick() {
  ++m_nTicks;
  // Any other state (connected, idle after a time-out) is not ours to act on.
  if (LinkState() == LINK_WAIT_START)
    TickWaitStart();
  else if (LinkState() == LINK_SENDING)
    TickSending();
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
  SetLinkState(LINK_CONNECTED);
  m_progress.Close();
  m_bRunning = false;
  m_bSucceeded = true;
  m_host.EndDialog(true);
}

void CTransfer::TimeOut() {
  SetLinkState(LINK_IDLE);
  m_progress.Close();
  m_bRunning = false;
  m_bSucceeded = false;
  m_host.EndDialog(false);
  m_nTicks = 0;
  m_byCmd = 0;
  CloseFile();
  if (m_pSerial) m_pSerial->Close();
  ShowMessage(MSG_NO_ANSWER);
}

}  // namespace velkor
