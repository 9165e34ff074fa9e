/*
 * Keeps the handshake and the transfers on one serial port and turns their state into link events.
 * Connecting opens the port and sends the connect byte; Tick() then compares the state before and
 * after the connection's own tick to name what changed. A transfer borrows the same port through
 * StartTransfer(), and Stop() brings the whole link back to idle.
 */
#include "link/ControllerSession.h"

#include "common/Messages.h"
#include "link/PortNames.h"
#include "link/TickLoop.h"

namespace velkor {

CControllerSession::CControllerSession(IMessageSink& messages, std::unique_ptr<ISerialDevice> device)
    : m_port(std::move(device)), m_connection(&m_port, messages), m_messages(messages) {
  m_port.m_nBaud = DEFAULT_BAUD;
  m_port.m_nPort = SettingsPortNumber(m_strPortText);
}

void CControllerSession::ChooseSettings(const std::string& portText, int baud) {
  m_strPortText = portText;
  m_port.m_nPort = SettingsPortNumber(portText);
  m_port.m_nBaud = baud;
}

void CControllerSession::Connect() {
  // The port opened is the one the settings' number names; the message names
  // it as the user wrote it, the reason the device it stood for. Once it is
  // open the connection finds it open and only repeats the handshake.
  const std::string shown = PortShownAs(m_strPortText);
  if (!m_port.Open(PortToOpen(m_strPortText), m_port.m_nBaud)) {
    m_messages.ShowMessageWithReason(FillMessage(MSG_PORT_OPEN_FAILED, {shown}),
                                     shown + " \u2192 " + m_port.LastOpenError());
    // This return skips m_connection.Connect(), which would otherwise have cleared the flag.
    m_connection.m_bConnected = false;
    return;
  }
  m_connection.Connect(shown);
}

void CControllerSession::Connect(const std::string& portName) { m_connection.Connect(portName); }

LinkChange CControllerSession::Tick() {
  const bool wasConnected = m_connection.m_bConnected;
  // Taken before the tick, because giving up sets the link to idle and the wait could no longer be
  // seen afterwards.
  const bool wasWaiting = LinkState() == LINK_WAIT_ANSWER;
  m_connection.Tick();
  if (!wasConnected && m_connection.m_bConnected) return LinkChange::ANSWERED;
  // A download that gave up leaves the link idle; the connection's tick then clears its flag,
  // which shows here as the loss.
  if (wasConnected && !m_connection.m_bConnected) return LinkChange::LOST;
  if (wasWaiting && LinkState() == LINK_IDLE) return LinkChange::NO_ANSWER;
  return LinkChange::NONE;
}

bool CControllerSession::ConnectAndWait(const std::string& portName, bool answerPaced,
                                        const std::function<bool()>& stop) {
  // Qualified, since the member of the same name hides the free function.
  return velkor::ConnectAndWait(m_connection, portName, answerPaced, stop);
}

bool CControllerSession::StartTransfer(CTransfer& transfer) {
  // Set before Start(), which already sends the start byte on this port.
  transfer.m_pSerial = &m_port;
  m_pTransfer = &transfer;
  return transfer.Start();
}

void CControllerSession::TickTransfer() {
  if (IsTransferring()) m_pTransfer->Tick();
}

void CControllerSession::RunTransfer(bool answerPaced, const std::function<bool()>& stop) {
  if (IsTransferring()) velkor::RunTransfer(*m_pTransfer, m_port, answerPaced, stop);
}

void CControllerSession::Disconnect() { m_connection.Disconnect(); }

void CControllerSession::Stop() {
  if (IsTransferring()) m_pTransfer->Abandon();
  // With the state and the flag both reset here, the next Tick() returns NONE: a deliberate stop
  // is not reported as LOST or NO_ANSWER.
  m_port.SetLinkState(LINK_IDLE);
  m_connection.m_bConnected = false;
  m_port.Close();
}

}  // namespace velkor
