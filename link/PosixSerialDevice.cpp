// The real serial device: a termios tty opened for exclusive, non-blocking
// use. Every wait is bounded by the caller's time-out, and a line whose far
// end has gone (a closed pseudo-terminal, an unplugged adapter) turns into
// failed writes and empty reads, never into a hang or a spin.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/SerialDevice.h"
#include "link/SerialFailures.h"

namespace velkor {

namespace {

using Clock = std::chrono::steady_clock;

struct BaudEntry {
  int baud;
  speed_t speed;
};

// The controller runs at 9600, 4800 or 19200; the rest lets a USB adapter or
// the simulator be driven at whatever rate a user picks.
constexpr BaudEntry BAUD_TABLE[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},       {19200, B19200},
    {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400},   {460800, B460800},
    {500000, B500000}, {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

bool FindSpeed(int baud, speed_t* speed) {
  for (const BaudEntry& entry : BAUD_TABLE) {
    if (entry.baud == baud) {
      *speed = entry.speed;
      return true;
    }
  }
  return false;
}

std::string OpenFailureReason(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return SerialFailureText(SerialFailure::NO_SUCH_DEVICE);
    case EACCES:
    case EPERM:
      return SerialFailureText(SerialFailure::PERMISSION_DENIED);
    case EBUSY:
    case EWOULDBLOCK:
      return SerialFailureText(SerialFailure::BUSY);
    default:
      return std::strerror(error);
  }
}

// Unix98 pseudo-terminal slaves (/dev/pts/N) live on majors 136..143.
bool IsPseudoTerminal(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  unsigned int deviceMajor = major(info.st_rdev);
  return deviceMajor >= 136 && deviceMajor <= 143;
}

int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on fd until the deadline. The revents, or 0 on time-out.
short WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    int ready = poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return entry.revents;
    if (ready == 0) return 0;
    if (errno != EINTR) return POLLERR;
  }
}

class PosixSerialDevice : public ISerialDevice {
 public:
  ~PosixSerialDevice() override { Close(); }

  bool Open(const std::string& path, int baud, std::string* reason) override {
    Close();
    speed_t speed;
    if (!FindSpeed(baud, &speed)) return Fail(reason, UnsupportedBaudText(baud));
    m_fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) return Fail(reason, OpenFailureReason(errno));
    // TIOCEXCL keeps other programs out, but not root; the advisory lock
    // also keeps out a second copy of our own tools running as root.
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) return FailAndClose(reason, OpenFailureReason(errno));
    termios settings{};
    if (tcgetattr(m_fd, &settings) != 0) {
      return FailAndClose(reason,
                          errno == ENOTTY ? SerialFailureText(SerialFailure::NOT_A_SERIAL_DEVICE) : std::strerror(errno));
    }
    if (ioctl(m_fd, TIOCEXCL) != 0) return FailAndClose(reason, std::strerror(errno));
    m_exclusive = true;
    std::string problem = ApplyLineSettings(settings, speed);
    if (!problem.empty()) return FailAndClose(reason, problem);
    return true;
  }

  void Close() override {
    if (m_fd < 0) return;
    DrainOutput();
    // A pseudo-terminal outlives our descriptor when its master keeps it;
    // leaving it exclusive would lock out the next open.
    if (m_exclusive) ioctl(m_fd, TIOCNXCL);
    close(m_fd);
    m_fd = -1;
    m_exclusive = false;
  }

  bool WriteByte(std::uint8_t byte, int timeoutMs) override {
    if (m_fd < 0) return false;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      ssize_t written = write(m_fd, &byte, 1);
      if (written == 1) return true;
      if (written < 0 && errno == EINTR) continue;
      if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
      short revents = WaitFor(m_fd, POLLOUT, deadline);
      if (!(revents & POLLOUT)) return false;
    }
  }

  int BytesWaiting() override {
    if (m_fd < 0) return 0;
    int count = 0;
    if (ioctl(m_fd, FIONREAD, &count) != 0) return 0;
    return count > 0 ? count : 0;
  }

  int Read(std::uint8_t* buffer, int maximum, int timeoutMs) override {
    if (m_fd < 0 || maximum <= 0) return 0;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      ssize_t got = read(m_fd, buffer, static_cast<size_t>(maximum));
      if (got > 0) return static_cast<int>(got);
      if (got < 0 && errno == EINTR) continue;
      // 0 or EIO: the far end hung up; anything but EAGAIN is an error.
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return 0;
      short revents = WaitFor(m_fd, POLLIN, deadline);
      if (!(revents & POLLIN)) return 0;
    }
  }

  bool WaitForInput(int timeoutMs) override {
    if (m_fd < 0) return false;
    short revents = WaitFor(m_fd, POLLIN, Clock::now() + std::chrono::milliseconds(timeoutMs));
    if (!(revents & POLLIN) || (revents & (POLLHUP | POLLERR))) return false;
    return BytesWaiting() > 0;
  }

  bool HungUp() override {
    if (m_fd < 0) return false;
    pollfd entry{m_fd, POLLIN, 0};
    if (poll(&entry, 1, 0) <= 0) return false;
    return (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && BytesWaiting() == 0;
  }

 private:
  std::string ApplyLineSettings(termios settings, speed_t speed) {
    // Stop bits (CSTOPB) and flow control (CRTSCTS, IXON/IXOFF) stay as the
    // driver had them.
    tcflag_t keepInput = settings.c_iflag & (IXON | IXOFF | IXANY);
    tcflag_t keepControl = settings.c_cflag & (CSTOPB | CRTSCTS);
    cfmakeraw(&settings);
    settings.c_iflag = (settings.c_iflag & ~(IXON | IXOFF | IXANY)) | keepInput | INPCK;
    settings.c_cflag = (settings.c_cflag & ~(CSIZE | CSTOPB | CRTSCTS)) | keepControl | CS8 | CREAD | CLOCAL |
                       PARENB | PARODD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0) return "cannot set the baud rate";
    if (tcsetattr(m_fd, TCSANOW, &settings) == 0) return std::string();
    // Some kernels refuse parity on a pseudo-terminal, which has no line to
    // apply it to; the simulated controller must still be reachable.
    if (!IsPseudoTerminal(m_fd)) return LineSettingsRefusedText(std::strerror(errno));
    settings.c_iflag &= ~INPCK;
    settings.c_cflag &= ~(PARENB | PARODD);
    if (tcsetattr(m_fd, TCSANOW, &settings) == 0) return std::string();
    return LineSettingsRefusedText(std::strerror(errno));
  }

  // close() on a serial port waits until the output has left, for as long
  // as the driver's closing wait (30 s by default); bound it like a write.
  void DrainOutput() {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(1000);
    int pending = 0;
    while (ioctl(m_fd, TIOCOUTQ, &pending) == 0 && pending > 0 && MillisecondsLeft(deadline) > 0) usleep(5000);
    if (pending > 0) tcflush(m_fd, TCOFLUSH);
  }

  bool Fail(std::string* reason, const std::string& text) {
    if (reason) *reason = text;
    return false;
  }

  bool FailAndClose(std::string* reason, const std::string& text) {
    if (m_exclusive) ioctl(m_fd, TIOCNXCL);
    close(m_fd);
    m_fd = -1;
    m_exclusive = false;
    return Fail(reason, text);
  }

  int m_fd = -1;
  bool m_exclusive = false;
};

}  // namespace

std::unique_ptr<ISerialDevice> MakeSystemSerialDevice() { return std::make_unique<PosixSerialDevice>(); }

}  // namespace velkor
