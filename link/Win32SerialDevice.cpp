// The real serial device on Windows: a COM port opened for exclusive,
// overlapped use. Every wait is bounded by the caller's time-out; an
// operation still pending at its bound is cancelled and collected before
// its OVERLAPPED record is used again.

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "link/PortNames.h"
#include "link/SerialDevice.h"
#include "link/SerialFailures.h"
#include "link/Win32Text.h"

namespace velkor {

namespace {

// Driver queue sizes; the protocols never have more than a packet in flight.
constexpr DWORD QUEUE_BYTES = 10000;

struct OpenErrorEntry {
  DWORD error;
  SerialFailure failure;
};

// A COM port another program holds answers ERROR_ACCESS_DENIED: on Windows
// that means busy, not a missing right.
constexpr OpenErrorEntry OPEN_ERRORS[] = {
    {ERROR_FILE_NOT_FOUND, SerialFailure::NO_SUCH_DEVICE},
    {ERROR_PATH_NOT_FOUND, SerialFailure::NO_SUCH_DEVICE},
    {ERROR_BAD_UNIT, SerialFailure::NO_SUCH_DEVICE},
    {ERROR_DEV_NOT_EXIST, SerialFailure::NO_SUCH_DEVICE},
    {ERROR_ACCESS_DENIED, SerialFailure::BUSY},
    {ERROR_SHARING_VIOLATION, SerialFailure::BUSY},
    {ERROR_BUSY, SerialFailure::BUSY},
};

std::string OpenFailureReason(DWORD error) {
  for (const OpenErrorEntry& entry : OPEN_ERRORS) {
    if (entry.error == error) return SerialFailureText(entry.failure);
  }
  return SystemErrorText(error);
}

// What GetCommState answers on a handle that is no communications device.
bool IsNotACommDevice(DWORD error) {
  return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_HANDLE;
}

// Reads return what has arrived at once, or wait for the first byte up to
// the bound; a single-byte write may take the bound. The caller's own waits
// are the same bounds, so both end together.
COMMTIMEOUTS Timeouts(int readTimeoutMs, int writeTimeoutMs) {
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(readTimeoutMs);
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(writeTimeoutMs);
  return timeouts;
}

// 8 data bits, odd parity checked on input, the chosen rate; stop bits and
// flow control stay as the driver had them. Every byte passes as it came:
// no null stripping, no error-character replacement, and a line error does
// not stall the port until someone clears it.
DCB LineSettings(DCB settings, int baud) {
  settings.BaudRate = static_cast<DWORD>(baud);
  settings.ByteSize = 8;
  settings.Parity = ODDPARITY;
  settings.fParity = TRUE;
  settings.fBinary = TRUE;
  settings.fNull = FALSE;
  settings.fErrorChar = FALSE;
  settings.fAbortOnError = FALSE;
  return settings;
}

DCB WithoutParity(DCB settings) {
  settings.Parity = NOPARITY;
  settings.fParity = FALSE;
  return settings;
}

bool Fail(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

// Share mode 0 keeps every other program out of an open COM port. Wine
// does not enforce it for a port mapped to a pseudo-terminal, so a named
// object per port also keeps out a second copy of our own tools there, as
// the advisory lock does on Linux. Null when the port is claimed already.
HANDLE ClaimPort(const std::string& path) {
  std::string name = WithoutDeviceNamespace(path);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
    return c == '\\' ? '/' : static_cast<char>(std::toupper(c));
  });
  HANDLE claim = CreateMutexW(nullptr, FALSE, WideFromUtf8("Local\\VelkorPC serial " + name).c_str());
  if (claim && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(claim);
    return nullptr;
  }
  return claim;
}

// Waiting for input keeps the interface's look-only default: the wait the
// communications calls offer, an overlapped WaitCommEvent, signals its event
// early under Wine, where the program is tested, and a poll at the tick
// period costs nothing at these line rates.
class Win32SerialDevice : public ISerialDevice {
 public:
  ~Win32SerialDevice() override { Close(); }

  bool Open(const std::string& path, int baud, std::string* reason) override {
    Close();
    if (baud <= 0) return Fail(reason, UnsupportedBaudText(baud));
    m_claim = ClaimPort(path);
    if (!m_claim) return Fail(reason, SerialFailureText(SerialFailure::BUSY));
    m_port = CreateFileW(WideFromUtf8(ComDevicePath(path)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (m_port == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      Close();
      return Fail(reason, OpenFailureReason(error));
    }
    std::string problem = Configure(baud);
    if (!problem.empty()) {
      Close();
      return Fail(reason, problem);
    }
    return true;
  }

  void Close() override {
    if (m_port != INVALID_HANDLE_VALUE) {
      CancelIo(m_port);
      CloseHandle(m_port);
      m_port = INVALID_HANDLE_VALUE;
    }
    CloseObject(&m_readEvent);
    CloseObject(&m_writeEvent);
    CloseObject(&m_claim);
  }

  bool WriteByte(std::uint8_t byte, int timeoutMs) override {
    if (m_port == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    if (!Transfer(WriteFile, &byte, m_writeEvent, timeoutMs, &written)) return false;
    return written == 1;
  }

  int BytesWaiting() override {
    COMSTAT status{};
    if (!LineStatus(&status)) return 0;
    return static_cast<int>(status.cbInQue);
  }

  int Read(std::uint8_t* buffer, int maximum, int timeoutMs) override {
    if (m_port == INVALID_HANDLE_VALUE || maximum <= 0) return 0;
    DWORD got = 0;
    if (!Transfer(ReadFile, buffer, m_readEvent, timeoutMs, &got, static_cast<DWORD>(maximum))) return 0;
    return static_cast<int>(got);
  }

  // A removed adapter makes the status query itself fail.
  bool HungUp() override {
    if (m_port == INVALID_HANDLE_VALUE) return false;
    DWORD errors = 0;
    COMSTAT status{};
    return !ClearCommError(m_port, &errors, &status);
  }

 private:
  std::string Configure(int baud) {
    DCB settings{};
    settings.DCBlength = sizeof(settings);
    if (!GetCommState(m_port, &settings)) {
      DWORD error = GetLastError();
      return IsNotACommDevice(error) ? SerialFailureText(SerialFailure::NOT_A_SERIAL_DEVICE) : SystemErrorText(error);
    }
    if (!SetupComm(m_port, QUEUE_BYTES, QUEUE_BYTES)) return LineSettingsRefusedText(SystemErrorText(GetLastError()));
    std::string problem = ApplyLineSettings(LineSettings(settings, baud));
    if (!problem.empty()) return problem;
    COMMTIMEOUTS timeouts = Timeouts(READ_BOUND_MS, WRITE_BOUND_MS);
    if (!SetCommTimeouts(m_port, &timeouts)) return LineSettingsRefusedText(SystemErrorText(GetLastError()));
    if (!CreateEvents()) return SystemErrorText(GetLastError());
    DWORD errors = 0;
    ClearCommError(m_port, &errors, nullptr);
    return std::string();
  }

  // A line that has no wire to carry parity (a virtual port, such as a
  // pseudo-terminal mapped to a COM port) refuses odd parity; the simulated
  // controller must still be reachable, so such a line runs without it.
  std::string ApplyLineSettings(DCB settings) {
    if (SetCommState(m_port, &settings)) return std::string();
    DWORD error = GetLastError();
    DCB plain = WithoutParity(settings);
    if (SetCommState(m_port, &plain)) return std::string();
    return LineSettingsRefusedText(SystemErrorText(error));
  }

  bool CreateEvents() {
    for (HANDLE* event : {&m_readEvent, &m_writeEvent}) {
      *event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      if (!*event) return false;
    }
    return true;
  }

  static void CloseObject(HANDLE* object) {
    if (*object) CloseHandle(*object);
    *object = nullptr;
  }

  bool LineStatus(COMSTAT* status) {
    if (m_port == INVALID_HANDLE_VALUE) return false;
    DWORD errors = 0;
    return ClearCommError(m_port, &errors, status) != 0;
  }

  // One overlapped ReadFile or WriteFile of `count` bytes, bounded by
  // `timeoutMs`. At the bound the operation is cancelled and collected; a
  // byte that made it in the meantime still counts. False when the call
  // failed outright or ended without success (a read ended by the driver's
  // time-out may report ERROR_TIMEOUT with no bytes).
  template <typename Call, typename Buffer>
  bool Transfer(Call call, Buffer* buffer, HANDLE event, int timeoutMs, DWORD* done, DWORD count = 1) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    ResetEvent(event);
    if (call(m_port, buffer, count, nullptr, &overlapped)) return GetOverlappedResult(m_port, &overlapped, done, FALSE);
    if (GetLastError() != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(event, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) CancelIo(m_port);
    return GetOverlappedResult(m_port, &overlapped, done, TRUE) != 0;
  }

  static constexpr int READ_BOUND_MS = 2000;
  static constexpr int WRITE_BOUND_MS = 1000;

  HANDLE m_port = INVALID_HANDLE_VALUE;
  HANDLE m_readEvent = nullptr;
  HANDLE m_writeEvent = nullptr;
  HANDLE m_claim = nullptr;
};

}  // namespace

std::unique_ptr<ISerialDevice> MakeSystemSerialDevice() { return std::make_unique<Win32SerialDevice>(); }

}  // namespace velkor
