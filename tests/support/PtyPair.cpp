/*
 * Holds the master end of a pseudo-terminal and moves bytes through it with plain write and
 * poll-guarded reads. m_master is the state the methods share: while it is -1, Send does nothing
 * and Receive returns an empty vector. HangUp puts it back to -1, so the destructor can call it
 * again without a second close.
 */
#include "support/PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace velkor::test {

PtyPair::PtyPair() {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return;
  termios raw{};
  if (grantpt(master) != 0 || unlockpt(master) != 0 || tcgetattr(master, &raw) != 0) {
    close(master);
    return;
  }
  // Raw mode keeps the line discipline from echoing, buffering lines or translating bytes such as
  // CR and LF.
  cfmakeraw(&raw);
  tcsetattr(master, TCSANOW, &raw);
  m_slavePath = ptsname(master);
  // Set last, so ok() turns true only when every step that is checked has succeeded.
  m_master = master;
}

PtyPair::~PtyPair() { HangUp(); }

void PtyPair::HangUp() {
  if (m_master >= 0) close(m_master);
  m_master = -1;
}

void PtyPair::Send(const std::vector<std::uint8_t>& bytes) {
  if (m_master >= 0 && !bytes.empty()) (void)!write(m_master, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> PtyPair::Receive(std::size_t expected, int timeoutMs) {
  std::vector<std::uint8_t> got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (m_master >= 0 && got.size() < expected) {
    // The time left is worked out anew on each round, so bytes that trickle in can't stretch the
    // total wait past `timeoutMs`.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{m_master, POLLIN, 0};
    // A timeout, a poll error or a hang-up with nothing left to read ends the wait, and what came
    // so far is returned.
    if (poll(&entry, 1, static_cast<int>(left.count())) <= 0 || !(entry.revents & POLLIN)) break;
    std::uint8_t buffer[256];
    ssize_t n = read(m_master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.insert(got.end(), buffer, buffer + n);
  }
  return got;
}

}  // namespace velkor::test
