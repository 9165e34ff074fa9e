#include "cli/StopSignals.h"

#include <signal.h>

#include <cstdio>

namespace velkor::cli {

namespace {

volatile sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) { g_stopSignal = signal; }

}  // namespace

void CatchStopSignals(SecondStop second) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = second == SecondStop::ENDS_PROGRAM ? SA_RESETHAND : 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() { return g_stopSignal; }

bool StopRequested() { return g_stopSignal != 0; }

int ReportStopped() {
  std::fputs("velkor: stopped by a signal; the port is closed\n", stderr);
  return EXIT_INTERRUPTED;
}

int StopSession(CControllerSession& session) {
  session.Stop();
  return ReportStopped();
}

}  // namespace velkor::cli
