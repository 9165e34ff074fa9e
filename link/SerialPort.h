#pragma once
// CSerialPort: the one channel between the PC and the controller.
//
// Written a byte at a time with a bounded wait per byte, read by polling
// (BytesWaiting, then Read). It holds no protocol; the connection and the
// downloads drive it. The link state is carried here so that the handshake
// and the transfers that share the port see where the conversation stands;
// only they and the session that runs them set it, and no operation of this
// class touches it.

#include <cstdint>
#include <memory>
#include <string>

#include "link/LinkState.h"
#include "link/PortNames.h"
#include "link/SerialDevice.h"

namespace velkor {

class CSerialPort {
 public:
  static constexpr int WRITE_TIMEOUT_MS = 1000;  // per byte
  static constexpr int READ_TIMEOUT_MS = 2000;

  explicit CSerialPort(std::unique_ptr<ISerialDevice> device = MakeSystemSerialDevice());
  ~CSerialPort();
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  // Opens COM`port` (resolved through ResolvePortName) at `baud`. If the port
  // is already open, returns true at once and keeps the earlier settings.
  bool Open(int port, int baud);
  // Same for a port name: "COMn" or a device path.
  bool Open(const std::string& portName, int baud);
  // Always true; closes the port if it is open. Leaves m_nLinkState alone.
  bool Close();
  // 0 when closed or length <= 0; else writes each byte and returns length.
  int Write(const std::uint8_t* data, int length);
  bool WriteByte(std::uint8_t byte);
  // Bytes waiting to be read; 0 when closed.
  int BytesWaiting();
  // At most `maximum` of the waiting bytes; 0 when closed or nothing waits.
  int Read(std::uint8_t* buffer, int maximum);
  // Waits at most `timeoutMs` for an answer byte; false when closed, on
  // time-out, or when the line has gone.
  bool WaitForInput(int timeoutMs);
  // True when the port is open, nothing waits, and the far end has gone for
  // good (see ISerialDevice::HungUp).
  bool HungUp();

  // Why the last Open failed and which device it tried, for the info window
  // and stderr; empty after a successful Open.
  const std::string& LastOpenError() const { return m_strOpenError; }
  bool IsOpen() const { return m_bOpened; }
  // Where the conversation stands (LinkState values); LINK_IDLE at first.
  int LinkState() const { return m_nLinkState; }

  int m_nBaud = 9600;
  int m_nPort = 1;
  bool m_bOpened = false;

 private:
  friend class CControllerConnection;
  friend class CTransfer;
  friend class CControllerSession;
  void SetLinkState(int state) { m_nLinkState = state; }
  bool OpenDevice(const std::string& path, int baud);

  int m_nLinkState = LINK_IDLE;

  std::unique_ptr<ISerialDevice> m_device;
  std::string m_strOpenError;
};

}  // namespace velkor
