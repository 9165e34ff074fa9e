#include "cli/StopSignals.h"

#include <signal.h>

#include <cstdio>

namespace velkor::cli {

namespace {

volatile sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int) { g_stopRequested = 1; }

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART, so a wait in progress ends with EINTR; SA_RESETHAND, so
  // a second signal is not held up by a port that will not close.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return g_stopRequested != 0; }

int ReportStopped() {
  std::fputs("velkor: stopped by a signal; the port is closed\n", stderr);
  return EXIT_INTERRUPTED;
}

int StopConnecting(CSerialPort& port) {
  port.m_nLinkState = LINK_IDLE;
  port.Close();
  return ReportStopped();
}

}  // namespace velkor::cli
