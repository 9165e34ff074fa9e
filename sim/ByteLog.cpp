/*
 * Writes timed bytes to a text file, with times relative to the start passed at opening; until a
 * file is open, writes do nothing.
 */
#include "sim/ByteLog.h"

#include <cerrno>
#include <cstring>

namespace velkor::sim {

CByteLog::~CByteLog() {
  if (m_file) std::fclose(m_file);
}

bool CByteLog::Open(const std::string& path, long long startNanos, std::string* reason) {
  m_file = std::fopen(path.c_str(), "w");
  if (!m_file) {
    if (reason) *reason = std::strerror(errno);
    return false;
  }
  m_start = startNanos;
  return true;
}

void CByteLog::Write(const char* direction, std::uint8_t byte, long long nanos) {
  if (!m_file) return;
  long long since = nanos - m_start;
  // Microseconds are cut, not rounded: 1234567890 ns after the start prints as 1.234567.
  std::fprintf(m_file, "%lld.%06lld %s %02X\n", since / 1000000000LL, since % 1000000000LL / 1000LL, direction, byte);
  std::fflush(m_file);
}

}  // namespace velkor::sim
