#include "link/Connection.h"

#include "common/Messages.h"
#include "link/PortNames.h"
#include "link/Protocol.h"

namespace velkor {

void CControllerConnection::Connect() { Connect("COM" + std::to_string(m_pSerial->m_nPort)); }

void CControllerConnection::Connect(const std::string& portName) {
  m_strPortName = portName;
  if (m_pSerial->Open(portName, m_pSerial->m_nBaud)) {
    m_pSerial->SetLinkState(LINK_WAIT_ANSWER);
    m_nTickCount = 0;
    m_byLink = wire::CONNECT;
    m_pSerial->Write(&m_byLink, 1);
  } else {
    m_sink.ShowMessage(FillMessage(MSG_PORT_OPEN_FAILED, {portName}));
    m_sink.NoteDetail(m_pSerial->LastOpenError());
  }
  m_bConnected = false;
}

void CControllerConnection::Tick() {
  ++m_nTickCount;
  switch (m_pSerial->LinkState()) {
    case LINK_IDLE:
      // A download that gave up closed the port and left the link idle.
      m_bConnected = false;
      break;
    case LINK_WAIT_ANSWER:
      WaitForAnswer();
      break;
    default:
      // Connected, or a download owns the port: its bytes are not ours.
      break;
  }
}

void CControllerConnection::WaitForAnswer() {
  if (m_nTickCount >= TICK_LIMIT) {
    GiveUp();
    return;
  }
  TakeWaitingAnswer();
}

void CControllerConnection::TakeWaitingAnswer() {
  if (m_pSerial->LinkState() != LINK_WAIT_ANSWER || m_pSerial->BytesWaiting() == 0) return;
  // m_byLink still holds the connect byte we sent: a read that came back
  // empty (the line hung up in between) must not pass for the answer.
  if (m_pSerial->Read(&m_byLink, 1) != 1) return;
  // Any other byte is line noise or a late answer to something else.
  if (m_byLink == wire::CONNECT) {
    m_bConnected = true;
    m_pSerial->SetLinkState(LINK_CONNECTED);
  }
}

void CControllerConnection::GiveUp() {
  m_pSerial->SetLinkState(LINK_IDLE);
  m_nTickCount = 0;
  m_bConnected = false;
  const std::string device = ResolvePortName(m_strPortName);
  const std::string port = device == m_strPortName ? device : m_strPortName + "（" + device + "）";
  m_sink.ShowMessageWithReason(
      MSG_CONNECT_FAILED,
      FillMessage(MSG_CONNECT_NO_ANSWER, {port, std::to_string(TICK_LIMIT * TICK_PERIOD_MS / 1000)}));
  m_pSerial->Close();
}

void CControllerConnection::Disconnect() {
  m_byLink = wire::DISCONNECT;
  m_pSerial->Write(&m_byLink, 1);
  m_pSerial->Close();
  m_bConnected = false;
}

}  // namespace velkor
