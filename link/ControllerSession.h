#pragma once
// CControllerSession: the one conversation with the controller, as the
// desktop program, the command-line tool and the tests drive it.
//
// It owns the serial port and its settings, the link state, the connection
// handshake and the transfer that runs, and it is the one place that says
// which link commands are possible now. It owns no timer: whoever runs it
// calls Tick() every TICK_PERIOD_MS for the handshake and TickTransfer()
// every transfer's TickPeriodMs() while a transfer runs. Every byte on the
// line comes from CControllerConnection and the transfers; this object only
// puts them together and keeps them apart.

#include <functional>
#include <memory>
#include <string>

#include "common/Sinks.h"
#include "link/Connection.h"
#include "link/SerialDevice.h"
#include "link/SerialPort.h"
#include "link/Transfer.h"

namespace velkor {

// What a link tick changed, for whoever shows the link's state.
enum class LinkChange {
  NONE,
  ANSWERED,   // the controller answered the handshake
  NO_ANSWER,  // the handshake gave up; its message has been shown
  LOST,       // a transfer found the controller silent and dropped the link
};

class CControllerSession {
 public:
  static constexpr int TICK_PERIOD_MS = CControllerConnection::TICK_PERIOD_MS;
  static constexpr int DEFAULT_BAUD = 9600;

  // Messages go to `messages`, which must outlive the session.
  explicit CControllerSession(IMessageSink& messages,
                              std::unique_ptr<ISerialDevice> device = MakeSystemSerialDevice());
  CControllerSession(const CControllerSession&) = delete;
  CControllerSession& operator=(const CControllerSession&) = delete;

  // The serial settings: the port as the user chose or typed it ("COM2",
  // "COM10": SettingsPortNumber gives the number opened; a device path;
  // SIM_PORT_NAME; PortToOpen says what opens) and the baud rate.
  // They take effect the next time the port is opened; an open port keeps
  // the settings it was opened with.
  void ChooseSettings(const std::string& portText, int baud);
  const std::string& PortText() const { return m_strPortText; }
  int PortNumber() const { return m_port.m_nPort; }
  int Baud() const { return m_port.m_nBaud; }

  // Which commands are possible now: connect until the controller answered,
  // the downloads and disconnect from then on.
  bool CanConnect() const { return !m_connection.m_bConnected; }
  bool CanDownload() const { return m_connection.m_bConnected; }
  bool CanDisconnect() const { return m_connection.m_bConnected; }
  bool IsConnected() const { return m_connection.m_bConnected; }
  // Where the conversation stands (LinkState values).
  int LinkState() const { return m_port.LinkState(); }
  bool IsPortOpen() const { return m_port.IsOpen(); }
  bool IsTransferring() const { return m_pTransfer != nullptr && m_pTransfer->IsRunning(); }

  // The connect command with the settings' port: opens it (a port still open
  // stays as it is) and sends the connect byte; the answer comes through
  // Tick(). A port that does not open gives MSG_PORT_OPEN_FAILED with the
  // port text, and the device and reason below it; the link state stays.
  void Connect();
  // The same for a port named directly: "COMn" or a device path.
  void Connect(const std::string& portName);
  // One tick of the handshake's timer; leaves a running transfer alone.
  LinkChange Tick();
  // Connect(portName), then ticks at TICK_PERIOD_MS until the controller
  // answered or the handshake gave up; true when it answered. False at once
  // when the port does not open. `answerPaced` takes the answer the moment
  // it arrives instead of at the next tick; the give-up keeps its tick.
  bool ConnectAndWait(const std::string& portName, bool answerPaced = false, const std::function<bool()>& stop = {});

  // Hands the port to `transfer` and starts it; true when its checks passed
  // and the start byte went out. `transfer` must outlive its run.
  bool StartTransfer(CTransfer& transfer);
  // One tick of the running transfer, if any.
  void TickTransfer();
  // Runs a started transfer to its end, at its tick or, when `answerPaced`,
  // taking each answer as it arrives.
  void RunTransfer(bool answerPaced, const std::function<bool()>& stop = {});

  // The disconnect command: the disconnect byte, then the port closes.
  void Disconnect();
  // A new or opened document: the user connects again (the port stays open).
  void NewDocument() { m_connection.OnUpdate(); }
  // The user or a signal broke off: a running transfer ends as after a
  // time-out but without its message, a handshake is dropped, the port
  // closes and the link is idle.
  void Stop();

  // For the test and trace tools that look at the line.
  CSerialPort& Port() { return m_port; }

 private:
  CSerialPort m_port;
  CControllerConnection m_connection;
  IMessageSink& m_messages;
  std::string m_strPortText = "COM1";
  CTransfer* m_pTransfer = nullptr;
};

}  // namespace velkor
