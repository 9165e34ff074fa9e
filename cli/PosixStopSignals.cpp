/*
 * Keeps the number of the latest SIGINT or SIGTERM in one flag, written by the handler and read by
 * StopSignal and StopRequested.
 */
#include <signal.h>

#include "cli/StopSignals.h"

// The stop requests on Linux: SIGINT and SIGTERM.
namespace velkor::cli {

namespace {

volatile sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) { g_stopSignal = signal; }

}  // namespace

void CatchStopSignals(SecondStop second) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND acts per signal: after one SIGINT, a first SIGTERM is still noted.
  action.sa_flags = second == SecondStop::ENDS_PROGRAM ? SA_RESETHAND : 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() { return g_stopSignal; }

bool StopRequested() { return g_stopSignal != 0; }

}  // namespace velkor::cli
