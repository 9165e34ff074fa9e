/*
 * Runs a callback at a steady period against absolute times of the monotonic clock, so the time a
 * tick takes does not add up to drift. RunTickLoop sleeps between ticks; RunAnswerPacedLoop spends
 * that time taking answers. Both end when a callback returns false or a stop is requested, and
 * return the number of ticks begun.
 */
#include "cli/TickLoop.h"

#include <cerrno>
#include <ctime>

#include "cli/StopSignals.h"

namespace velkor::cli {

namespace {

constexpr long NANOS_PER_SECOND = 1000000000L;
constexpr long long NANOS_PER_MS = 1000000LL;

long long ToNanos(const timespec& t) { return static_cast<long long>(t.tv_sec) * NANOS_PER_SECOND + t.tv_nsec; }

timespec FromNanos(long long nanos) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(nanos / NANOS_PER_SECOND);
  t.tv_nsec = static_cast<long>(nanos % NANOS_PER_SECOND);
  return t;
}

long long MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return ToNanos(now);
}

void SleepUntil(long long deadline) {
  timespec until = FromNanos(deadline);
  // The deadline is absolute, so sleeping again after an unrelated signal does not lengthen the
  // wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR && !StopRequested()) {
  }
}

// The next deadline after a tick: one period on, or, when the tick overran,
// the first period boundary still ahead.
long long NextDeadline(long long deadline, long long period) {
  deadline += period;
  long long now = MonotonicNow();
  // Missed ticks are skipped, not made up. With period 100, a deadline of 200 and now 450, this
  // adds (250 / 100 + 1) * 100 = 300 and gives 500.
  if (deadline <= now) deadline += ((now - deadline) / period + 1) * period;
  return deadline;
}

// A period of zero or less counts as 1 ms, which also keeps NextDeadline from dividing by zero.
long long PeriodNanos(int periodMs) { return static_cast<long long>(periodMs > 0 ? periodMs : 1) * NANOS_PER_MS; }

// Takes answers as they come until the deadline; false when `takeAnswer`
// ended the loop.
bool TakeAnswersUntil(long long deadline, const std::function<bool(int)>& waitForAnswer,
                      const std::function<bool()>& takeAnswer) {
  for (;;) {
    long long left = deadline - MonotonicNow();
    if (left <= 0 || StopRequested()) return true;
    // Rounds up, so 0.4 ms left waits 1 ms instead of spinning on waits of 0.
    int waitMs = static_cast<int>((left + NANOS_PER_MS - 1) / NANOS_PER_MS);
    if (!waitForAnswer(waitMs)) {
      SleepUntil(deadline);
      return true;
    }
    if (!takeAnswer()) return false;
  }
}

}  // namespace

long RunTickLoop(int periodMs, const std::function<bool()>& tick) {
  const long long period = PeriodNanos(periodMs);
  long long deadline = MonotonicNow() + period;
  long calls = 0;
  for (;;) {
    SleepUntil(deadline);
    if (StopRequested()) return calls;
    ++calls;
    if (!tick()) return calls;
    deadline = NextDeadline(deadline, period);
  }
}

long RunAnswerPacedLoop(int periodMs, const std::function<bool(int)>& waitForAnswer,
                        const std::function<bool()>& takeAnswer, const std::function<bool()>& tick) {
  const long long period = PeriodNanos(periodMs);
  long long deadline = MonotonicNow() + period;
  long calls = 0;
  for (;;) {
    // TakeAnswersUntil returns true on a stop as well, so the stop is tested again before a tick.
    if (!TakeAnswersUntil(deadline, waitForAnswer, takeAnswer) || StopRequested()) return calls;
    ++calls;
    if (!tick()) return calls;
    deadline = NextDeadline(deadline, period);
  }
}

}  // namespace velkor::cli
