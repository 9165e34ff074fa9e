#pragma once
// SIGINT and SIGTERM while a command holds the serial port. The handler only
// notes the signal; the tick loops see the note at once (their sleep ends
// early) and stop, and the command closes the port the way a failed download
// does, so no port is left exclusive or locked behind a stopped tool. A
// second signal ends the program at once, as if nothing were caught.

namespace velkor::cli {

constexpr int EXIT_INTERRUPTED = 130;  // the shell's code for a Ctrl-C

// Installs the handlers; from here on a signal is noted, not fatal.
void CatchStopSignals();
bool StopRequested();
// Says on stderr that the command stopped and closed the port; returns
// EXIT_INTERRUPTED.
int ReportStopped();

}  // namespace velkor::cli
