#include <windows.h>

#include <atomic>
#include <csignal>

#include "cli/StopSignals.h"

// The stop requests on Windows: Ctrl+C and Ctrl+Break at the console, and
// the console window closing, through a console control handler. The
// handler runs on a thread of its own, so the note is atomic. They are noted
// as SIGINT and SIGTERM, so the exit status and the messages are those of
// Linux.
namespace velkor::cli {

namespace {

std::atomic<int> g_stopSignal{0};
std::atomic<bool> g_secondEndsProgram{true};

int SignalFor(DWORD event) { return event == CTRL_C_EVENT ? SIGINT : SIGTERM; }

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  // FALSE hands the event on to the default handler, which ends the process.
  if (g_stopSignal != 0 && g_secondEndsProgram) return FALSE;
  g_stopSignal = SignalFor(event);
  return TRUE;
}

}  // namespace

void CatchStopSignals(SecondStop second) {
  g_secondEndsProgram = second == SecondStop::ENDS_PROGRAM;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

int StopSignal() { return g_stopSignal; }

bool StopRequested() { return g_stopSignal != 0; }

}  // namespace velkor::cli
