#pragma once
// CControllerConnection: the connection handshake, as the controller session
// (link/ControllerSession.h) runs it.
//
// Connect opens the shared port and sends the connect byte; Tick(), called
// every TICK_PERIOD_MS by whoever owns a timer (the view's window timer, the
// command-line tick loop, a test), waits for the controller's answer and
// gives up at the TICK_LIMIT-th tick. Disconnect tells the controller and
// closes the port. The object owns neither the port nor a timer; it tells the
// user what went wrong through the message sink.

#include <cstdint>
#include <string>

#include "common/Sinks.h"
#include "link/SerialPort.h"

namespace velkor {

class CControllerConnection {
 public:
  static constexpr int TICK_PERIOD_MS = 500;
  // The tick on which an unanswered handshake fails; the controller has the
  // TICK_LIMIT - 1 polls before it to answer (about 10 s).
  static constexpr std::uint32_t TICK_LIMIT = 20;

  // `serial` and `sink` must outlive this object.
  CControllerConnection(CSerialPort* serial, IMessageSink& sink) : m_pSerial(serial), m_sink(sink) {}

  // Connect command. Opens the port (a port already open stays as it is and
  // the handshake is repeated on it) and sends the connect byte. When the
  // port cannot be opened the user gets MSG_PORT_OPEN_FAILED with
  // `portName`, the reason goes to the sink's detail, and the link state is
  // left alone. Never connected on return: the answer comes through Tick().
  void Connect(const std::string& portName);
  // Same, for the port's own number: "COM<m_nPort>".
  void Connect();

  // One link tick. The give-up message has the port, the device it stands
  // for and the time waited below it.
  void Tick();
  // While the handshake waits: takes one answer byte if one is there, as a
  // tick does, without counting a tick; for a caller that waits for the
  // answer instead of polling at the tick.
  void TakeWaitingAnswer();

  // Disconnect command: sends the disconnect byte and closes the port. The
  // link state keeps its value; the next connect overwrites it.
  void Disconnect();

  // A new or opened document drops the connected state (the port stays open);
  // restarting the tick timer is the caller's part.
  void OnUpdate() { m_bConnected = false; }

  CSerialPort* m_pSerial;
  bool m_bConnected = false;
  std::uint32_t m_nTickCount = 0;
  std::uint8_t m_byLink = 0;

 private:
  void WaitForAnswer();
  void GiveUp();

  IMessageSink& m_sink;
  std::string m_strPortName;  // as the last connect named it
};

}  // namespace velkor
