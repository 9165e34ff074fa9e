/*
 * Ends a command after a stop signal: StopSession stops the session first, because ReportStopped
 * then says the port is closed.
 */
#include "cli/StopSignals.h"

#include <cstdio>

#include "cli/Terminal.h"

namespace velkor::cli {

int ReportStopped() {
  WriteText(stderr, "velkor: stopped by a signal; the port is closed\n");
  return EXIT_INTERRUPTED;
}

int StopSession(CControllerSession& session) {
  session.Stop();
  return ReportStopped();
}

}  // namespace velkor::cli
