#include "link/TickLoop.h"

#include <algorithm>
#include <thread>

namespace velkor {

namespace {

using Clock = std::chrono::steady_clock;

bool Stopped(const StopCheck& stop) { return stop && stop(); }

// How long a wait for the next tick goes without asking the stop check: a
// Ctrl-C during the handshake's half-second period is seen at once, not at
// the next tick.
constexpr Clock::duration STOP_POLL = std::chrono::milliseconds(20);

// Sleeps until `deadline`, asking `stop` every STOP_POLL; true when it said
// stop.
bool SleepUntilOrStopped(Clock::time_point deadline, const StopCheck& stop) {
  if (!stop) {
    // MinGW's sleep rounds down to the system timer and can wake a little
    // before the deadline: sleep again until it has passed.
    while (Clock::now() < deadline) std::this_thread::sleep_until(deadline);
    return false;
  }
  for (;;) {
    if (stop()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_until(std::min(deadline, now + STOP_POLL));
  }
}

Clock::duration PeriodOf(int periodMs) { return std::chrono::milliseconds(periodMs > 0 ? periodMs : 1); }

// The next deadline after a tick: one period on, or, when the tick overran,
// the first period boundary still ahead.
Clock::time_point NextDeadline(Clock::time_point deadline, Clock::duration period) {
  deadline += period;
  const Clock::time_point now = Clock::now();
  if (deadline <= now) deadline += ((now - deadline) / period + 1) * period;
  return deadline;
}

// Takes answers as they come until the deadline; false when `takeAnswer`
// ended the loop.
bool TakeAnswersUntil(Clock::time_point deadline, const std::function<bool(int)>& waitForAnswer,
                      const std::function<bool()>& takeAnswer, const StopCheck& stop) {
  for (;;) {
    const Clock::duration left = deadline - Clock::now();
    if (left <= Clock::duration::zero() || Stopped(stop)) return true;
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    if (!waitForAnswer(static_cast<int>(waitMs))) {
      SleepUntilOrStopped(deadline, stop);
      return true;
    }
    if (!takeAnswer()) return false;
  }
}

}  // namespace

long long MonotonicNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

timespec ToTimespec(std::chrono::nanoseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  timespec t{};
  t.tv_sec = static_cast<time_t>(seconds.count());
  t.tv_nsec = static_cast<long>((span - seconds).count());
  return t;
}

long RunTickLoop(int periodMs, const std::function<bool()>& tick, const StopCheck& stop) {
  const Clock::duration period = PeriodOf(periodMs);
  Clock::time_point deadline = Clock::now() + period;
  long calls = 0;
  for (;;) {
    if (SleepUntilOrStopped(deadline, stop)) return calls;
    ++calls;
    if (!tick()) return calls;
    deadline = NextDeadline(deadline, period);
  }
}

long RunAnswerPacedLoop(int periodMs, const std::function<bool(int)>& waitForAnswer,
                        const std::function<bool()>& takeAnswer, const std::function<bool()>& tick,
                        const StopCheck& stop) {
  const Clock::duration period = PeriodOf(periodMs);
  Clock::time_point deadline = Clock::now() + period;
  long calls = 0;
  for (;;) {
    if (!TakeAnswersUntil(deadline, waitForAnswer, takeAnswer, stop) || Stopped(stop)) return calls;
    ++calls;
    if (!tick()) return calls;
    deadline = NextDeadline(deadline, period);
  }
}

bool ConnectAndWait(CControllerConnection& connection, const std::string& portName, bool answerPaced,
                    const StopCheck& stop) {
  connection.Connect(portName);
  CSerialPort& port = *connection.m_pSerial;
  if (!port.IsOpen()) return false;
  auto waiting = [&]() { return !connection.m_bConnected && port.LinkState() == LINK_WAIT_ANSWER; };
  auto tick = [&]() {
    connection.Tick();
    return waiting();
  };
  if (!answerPaced) {
    RunTickLoop(CControllerConnection::TICK_PERIOD_MS, tick, stop);
    return connection.m_bConnected;
  }
  if (port.BytesWaiting() > 0) connection.TakeWaitingAnswer();
  if (waiting()) {
    RunAnswerPacedLoop(
        CControllerConnection::TICK_PERIOD_MS, [&](int waitMs) { return port.WaitForInput(waitMs); },
        [&]() {
          connection.TakeWaitingAnswer();
          return waiting();
        },
        tick, stop);
  }
  return connection.m_bConnected;
}

void RunTransfer(CTransfer& transfer, CSerialPort& port, bool answerPaced, const StopCheck& stop) {
  auto tick = [&]() {
    transfer.Tick();
    return transfer.IsRunning();
  };
  if (!answerPaced) {
    RunTickLoop(transfer.TickPeriodMs(), tick, stop);
    return;
  }
  RunAnswerPacedLoop(
      transfer.TickPeriodMs(), [&](int waitMs) { return port.WaitForInput(waitMs); },
      [&]() {
        transfer.TakeWaitingAnswer();
        return transfer.IsRunning();
      },
      tick, stop);
}

}  // namespace velkor
