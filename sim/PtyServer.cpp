#include "sim/PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/TickLoop.h"

namespace velkor::sim {

namespace {

constexpr long long NANOS_PER_MS = 1000000LL;
constexpr long long NANOS_PER_SECOND = 1000000000LL;
constexpr int BITS_PER_BYTE = 11;  // start bit, 8 data bits, parity bit, stop bit
// A packet whose rest has not come within this gap was cut short (the PC
// gave up or was stopped); the PC never pauses that long inside a packet.
constexpr long long PARTIAL_PACKET_GAP_NANOS = 2000 * NANOS_PER_MS;
// A write the master refused (its buffer full) is tried again after this.
constexpr long long WRITE_RETRY_NANOS = 10 * NANOS_PER_MS;
constexpr long long IDLE_WAIT_NANOS = 1000 * NANOS_PER_MS;

bool MakeRaw(int fd) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return false;
  cfmakeraw(&settings);
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

CPtyServer::~CPtyServer() {
  for (int fd : {m_watch, m_slave, m_master})
    if (fd >= 0) close(fd);
}

bool CPtyServer::Open(std::string* slavePath, std::string* reason) {
  m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const char* name = m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0 ? ptsname(m_master) : nullptr;
  if (!name || !MakeRaw(m_master)) {
    if (reason) *reason = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  *slavePath = name;
  // Raw on the slave too, so nothing is echoed or translated before the PC
  // side sets its own line up.
  m_slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (m_slave < 0 || !MakeRaw(m_slave)) {
    if (reason) *reason = std::string("cannot open the pseudo-terminal's slave: ") + std::strerror(errno);
    return false;
  }
  m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_watch < 0 || inotify_add_watch(m_watch, name, IN_OPEN | IN_CLOSE) < 0) {
    if (reason) *reason = std::string("cannot watch the pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  m_byteNanos = m_line.pace && m_line.baud > 0 ? BITS_PER_BYTE * NANOS_PER_SECOND / m_line.baud : 0;
  return true;
}

void CPtyServer::Run(int wakeFd) {
  for (;;) {
    long long now = MonotonicNanos();
    DeliverDueInput(now);
    SendDueOutput(now);
    pollfd fds[3] = {{wakeFd, POLLIN, 0}, {m_watch, POLLIN, 0}, {m_master, POLLIN, 0}};
    timespec timeout = ToTimespec(std::chrono::nanoseconds(PollTimeoutNanos(now)));
    int ready = ppoll(fds, 3, &timeout, nullptr);
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) continue;
    if (fds[0].revents) return;
    // Events first: an open must flush what was left for the PC before its
    // first byte is answered, and the bytes a PC wrote just before closing
    // still count.
    bool wentAway = fds[1].revents && ReadSlaveEvents();
    if (fds[2].revents) ReadFromPc(MonotonicNanos());
    if (wentAway) PcWentAway();
  }
}

bool CPtyServer::ReadSlaveEvents() {
  alignas(inotify_event) char buffer[4096];
  bool wentAway = false;
  for (;;) {
    ssize_t got = read(m_watch, buffer, sizeof buffer);
    if (got <= 0) return wentAway;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_OPEN) {
        // Answers to a PC that has gone are not for the one that came.
        if (m_pcOpens++ == 0) tcflush(m_slave, TCIFLUSH);
      } else if ((event->mask & IN_CLOSE) && m_pcOpens > 0 && --m_pcOpens == 0) {
        wentAway = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

void CPtyServer::ReadFromPc(long long now) {
  std::uint8_t buffer[256];
  ssize_t got = read(m_master, buffer, sizeof buffer);
  if (got <= 0) return;
  for (ssize_t i = 0; i < got; ++i) {
    for (int copies = PassGlitched(&buffer[i]); copies > 0; --copies) {
      // A byte is in once its last bit has crossed the line.
      long long due = std::max(now, m_lastInDue) + m_byteNanos;
      m_lastInDue = due;
      m_incoming.push_back({due, buffer[i]});
    }
  }
  m_lastInput = now;
}

// The PC closed the slave, or was killed: answers still waiting have nobody
// to go to, and a packet it left unfinished will never be finished. The
// bytes it sent before closing (an end byte, the disconnect byte) still
// count. A PC that could not clear its exclusive-use flag must not lock the
// next user out.
void CPtyServer::PcWentAway() {
  ioctl(m_slave, TIOCNXCL);
  tcflush(m_slave, TCIFLUSH);
  m_outgoing.clear();
  m_dropPartialWhenDrained = true;
}

int CPtyServer::PassGlitched(std::uint8_t* byte) {
  const long index = m_bytesFromPc++;
  if (index == m_line.flipByte) *byte = static_cast<std::uint8_t>(~*byte);
  if (index == m_line.dropByte) return 0;
  return index == m_line.doubleByte ? 2 : 1;
}

void CPtyServer::DeliverDueInput(long long now) {
  while (!m_incoming.empty() && m_incoming.front().due <= now) {
    TimedByte in = m_incoming.front();
    m_incoming.pop_front();
    if (m_log) m_log->Incoming(in.byte, in.due);
    Bytes answer = m_controller.Receive(in.byte);
    long long when = in.due + m_line.delayMs * NANOS_PER_MS;
    for (std::uint8_t byte : answer) {
      // Written when its last bit would reach the PC: a pseudo-terminal
      // delivers at once what a real line takes a byte time to carry.
      long long due = std::max(when, m_lastOutDue) + m_byteNanos;
      m_lastOutDue = due;
      m_outgoing.push_back({due, byte});
    }
  }
  if (!m_incoming.empty()) return;
  if (m_dropPartialWhenDrained || (m_controller.InPacket() && now - m_lastInput >= PARTIAL_PACKET_GAP_NANOS))
    m_controller.DropPartialPacket();
  m_dropPartialWhenDrained = false;
}

void CPtyServer::SendDueOutput(long long now) {
  m_writeBlocked = false;
  while (!m_outgoing.empty() && m_outgoing.front().due <= now) {
    std::uint8_t byte = m_outgoing.front().byte;
    ssize_t written = write(m_master, &byte, 1);
    if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      m_writeBlocked = true;
      return;
    }
    // A byte the master refuses otherwise is lost, as on a line nobody reads.
    if (written == 1 && m_log) m_log->Outgoing(byte, m_outgoing.front().due);
    m_outgoing.pop_front();
  }
}

long long CPtyServer::PollTimeoutNanos(long long now) const {
  long long next = now + IDLE_WAIT_NANOS;
  if (!m_incoming.empty()) next = std::min(next, m_incoming.front().due);
  if (!m_outgoing.empty())
    next = std::min(next, m_writeBlocked ? now + WRITE_RETRY_NANOS : m_outgoing.front().due);
  if (m_controller.InPacket()) next = std::min(next, m_lastInput + PARTIAL_PACKET_GAP_NANOS);
  return std::max(next - now, 0LL);
}

}  // namespace velkor::sim
