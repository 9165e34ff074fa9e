#include "cli/StopSignals.h"

#include <cstdio>

namespace velkor::cli {

int ReportStopped() {
  std::fputs("velkor: stopped by a signal; the port is closed\n", stderr);
  return EXIT_INTERRUPTED;
}

int StopSession(CControllerSession& session) {
  session.Stop();
  return ReportStopped();
}

}  // namespace velkor::cli
