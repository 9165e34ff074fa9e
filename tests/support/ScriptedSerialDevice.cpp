/*
 * Plays the serial device in memory: writes append to the line's `written`, and reads take from
 * the front of `incoming`. Open and Close flip `open`, which the byte methods check first, so a
 * closed line refuses writes and shows no input. The timeouts are ignored, since nothing here ever
 * waits.
 */
#include "support/ScriptedSerialDevice.h"

namespace velkor::test {

std::vector<std::uint8_t> ScriptedLine::TakeWritten() {
  std::vector<std::uint8_t> out;
  out.swap(written);
  return out;
}

bool ScriptedSerialDevice::Open(const std::string& path, int baud, std::string* reason) {
  // Counted before the failure check, so refused attempts show up in openCount too.
  ++m_line.openCount;
  if (m_line.failOpen) {
    if (reason) *reason = m_line.failReason;
    return false;
  }
  m_line.open = true;
  m_line.openedPath = path;
  m_line.openedBaud = baud;
  return true;
}

void ScriptedSerialDevice::Close() {
  ++m_line.closeCount;
  m_line.open = false;
}

bool ScriptedSerialDevice::WriteByte(std::uint8_t byte, int) {
  if (!m_line.open) return false;
  m_line.written.push_back(byte);
  return true;
}

int ScriptedSerialDevice::BytesWaiting() { return m_line.open ? static_cast<int>(m_line.incoming.size()) : 0; }

// Returns 0 at once when closed or empty; with 3 bytes queued and `maximum` 2, it hands out two
// and leaves the third for the next call.
int ScriptedSerialDevice::Read(std::uint8_t* buffer, int maximum, int) {
  int n = 0;
  while (m_line.open && n < maximum && !m_line.incoming.empty()) {
    buffer[n++] = m_line.incoming.front();
    m_line.incoming.pop_front();
  }
  return n;
}

}  // namespace velkor::test
