#pragma once
// CByteLog: every byte on the simulated line, one line each:
//
//   <seconds since start, 6 decimals> <in|out> <byte as two hex digits>
//
// "in" is a byte from the PC, "out" one the controller sent. The time is
// when the byte has crossed the simulated line: with pacing, its last bit;
// a late answer's time includes its delay. Each line is flushed at once, so
// a test can read the log while the simulator runs.

#include <cstdint>
#include <cstdio>
#include <string>

namespace velkor::sim {

class CByteLog {
 public:
  CByteLog() = default;
  ~CByteLog();
  CByteLog(const CByteLog&) = delete;
  CByteLog& operator=(const CByteLog&) = delete;

  // `startNanos` is the monotonic time that counts as 0. False with a reason.
  bool Open(const std::string& path, long long startNanos, std::string* reason);
  void Incoming(std::uint8_t byte, long long nanos) { Write("in", byte, nanos); }
  void Outgoing(std::uint8_t byte, long long nanos) { Write("out", byte, nanos); }

 private:
  void Write(const char* direction, std::uint8_t byte, long long nanos);

  std::FILE* m_file = nullptr;
  long long m_start = 0;
};

}  // namespace velkor::sim
