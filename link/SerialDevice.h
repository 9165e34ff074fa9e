#pragma once
// The seam between CSerialPort and the operating system: one implementation
// per platform (PosixSerialDevice, Win32SerialDevice); tests use a scripted
// fake.

#include <cstdint>
#include <memory>
#include <string>

namespace velkor {

class ISerialDevice {
 public:
  virtual ~ISerialDevice() = default;

  // Opens `path` for exclusive use: raw, 8 data bits, odd parity with input
  // parity checking, `baud` bits per second. False with a short reason for
  // the user (no such device, permission denied, busy, ...) on failure, in
  // which case nothing stays open.
  virtual bool Open(const std::string& path, int baud, std::string* reason) = 0;
  virtual void Close() = 0;

  // Hands one byte to the line, waiting at most `timeoutMs` for room. False
  // when the byte was not taken (time-out, hang-up, error).
  virtual bool WriteByte(std::uint8_t byte, int timeoutMs) = 0;

  // Bytes received and not yet read; 0 on error. Clears pending line errors.
  virtual int BytesWaiting() = 0;

  // Reads up to `maximum` bytes, waiting at most `timeoutMs` for the first.
  // Returns the count read (0 on time-out or error).
  virtual int Read(std::uint8_t* buffer, int maximum, int timeoutMs) = 0;

  // Waits at most `timeoutMs` for a received byte; true when one is waiting.
  // False at once on a line whose far end has gone, so a caller that sleeps
  // on false never spins. A device that cannot wait only looks.
  virtual bool WaitForInput(int timeoutMs) {
    (void)timeoutMs;
    return BytesWaiting() > 0;
  }

  // True when nothing waits and the far end has gone for good (a pseudo-
  // terminal's master closed, a USB adapter pulled): no answer can come
  // any more. Looks without waiting.
  virtual bool HungUp() { return false; }
};

// The serial device of this operating system: a termios tty on Linux, a COM
// port through the Win32 communications calls on Windows.
std::unique_ptr<ISerialDevice> MakeSystemSerialDevice();

}  // namespace velkor
