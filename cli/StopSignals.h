#pragma once
// SIGINT and SIGTERM for every command of velkor. The handler only notes the
// signal; the command sees the note at its next safe point (the tick loops
// before their next tick, `regs set` between two pages) and stops there. A
// command holding the serial port closes it the way a failed download does,
// so no port is left exclusive or locked behind a stopped tool.

#include "link/ControllerSession.h"

namespace velkor::cli {

constexpr int EXIT_INTERRUPTED = 130;  // the shell's code for a Ctrl-C
// A shell reports a program ended by signal n as 128 + n; one that stops
// itself cleanly on that signal says the same.
constexpr int EXIT_SIGNAL_BASE = 128;

// What a second signal does once the first has been noted.
enum class SecondStop {
  ENDS_PROGRAM,  // as if nothing were caught: a port that will not close cannot hold the tool up
  NOTED,         // noted like the first: the work under way is finished first
};

// Installs the handlers; from here on a signal is noted, not fatal. Without
// SA_RESTART, so that a wait in progress (a port, another writer's lock)
// ends with EINTR.
void CatchStopSignals(SecondStop second = SecondStop::ENDS_PROGRAM);
// The signal noted last, 0 while none came.
int StopSignal();
bool StopRequested();
// Says on stderr that the command stopped and closed the port; returns
// EXIT_INTERRUPTED.
int ReportStopped();
// A stop while `session` holds the port: a running transfer is abandoned, a
// handshake dropped, the port closed; then ReportStopped().
int StopSession(CControllerSession& session);

}  // namespace velkor::cli
