#pragma once
// SIGINT and SIGTERM while a command holds the serial port. The handler only
// notes the signal; the tick loops see the note before their next tick and
// stop, and the command closes the port the way a failed download does, so
// no port is left exclusive or locked behind a stopped tool. A second signal
// ends the program at once, as if nothing were caught.

#include "link/SerialPort.h"

namespace velkor::cli {

constexpr int EXIT_INTERRUPTED = 130;  // the shell's code for a Ctrl-C

// Installs the handlers; from here on a signal is noted, not fatal.
void CatchStopSignals();
bool StopRequested();
// Says on stderr that the command stopped and closed the port; returns
// EXIT_INTERRUPTED.
int ReportStopped();
// A stop during the handshake: closes `port` as after a failed one, then
// ReportStopped().
int StopConnecting(CSerialPort& port);

}  // namespace velkor::cli
