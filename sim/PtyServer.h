#pragma once
// CPtyServer: puts a CSimController at the far end of a pseudo-terminal.
//
// The PC side opens the slave like any serial device; the server holds the
// master. It keeps serving when the PC closes the slave and opens it again.
//
// The server also keeps a descriptor of the slave open for itself: the
// exclusive-use flag (TIOCEXCL) that the PC sets lives on the slave, and a
// PC that is killed before it clears the flag would otherwise leave the
// port closed to every later open but root's. With that descriptor the
// master never sees a hang-up, so the server learns of the PC's opens and
// closes from inotify on the slave's path instead.

#include <cstdint>
#include <deque>
#include <string>

#include "sim/ByteLog.h"
#include "sim/SimController.h"

namespace velkor::sim {

struct LineOptions {
  int delayMs = 0;    // wait before each answer
  bool pace = false;  // move bytes no faster than the baud rate allows
  int baud = 9600;    // 11 bits a byte: start, 8 data, parity, stop
  // A line glitch: the byte with this index among all bytes from the PC
  // (0 for the first since the start) is lost, or arrives with every bit
  // inverted; -1 for none.
  long dropByte = -1;
  long flipByte = -1;
  long doubleByte = -1;  // arrives twice
};

class CPtyServer {
 public:
  // `log` may be null; both must outlive the server.
  CPtyServer(CSimController& controller, const LineOptions& line, CByteLog* log)
      : m_controller(controller), m_line(line), m_log(log) {}
  ~CPtyServer();
  CPtyServer(const CPtyServer&) = delete;
  CPtyServer& operator=(const CPtyServer&) = delete;

  // Creates the pseudo-terminal. The slave's path, or false with a reason.
  bool Open(std::string* slavePath, std::string* reason);

  // Serves until `wakeFd` becomes readable (the signal handler writes to it).
  // Its times are MonotonicNanos() (link/TickLoop.h), as the byte log's are.
  void Run(int wakeFd);

 private:
  struct TimedByte {
    long long due;
    std::uint8_t byte;
  };

  void ReadFromPc(long long now);
  // Reads the slave's open and close events; true when the last PC
  // descriptor has just been closed.
  bool ReadSlaveEvents();
  void DeliverDueInput(long long now);
  void SendDueOutput(long long now);
  long long PollTimeoutNanos(long long now) const;
  void PcWentAway();
  // Applies a requested line glitch to the next byte from the PC; how many
  // times it arrives (0 when it is lost).
  int PassGlitched(std::uint8_t* byte);

  CSimController& m_controller;
  LineOptions m_line;
  CByteLog* m_log;
  int m_master = -1;
  int m_slave = -1;  // our own descriptor of the slave
  int m_watch = -1;  // inotify on the slave's path
  int m_pcOpens = 0;  // slave descriptors the PC side holds
  bool m_writeBlocked = false;
  bool m_dropPartialWhenDrained = false;
  long long m_byteNanos = 0;
  long long m_lastInDue = 0;
  long long m_lastOutDue = 0;
  long long m_lastInput = 0;
  long m_bytesFromPc = 0;
  std::deque<TimedByte> m_incoming;
  std::deque<TimedByte> m_outgoing;
};

}  // namespace velkor::sim
