#include "cli/TickLoop.h"

#include <cerrno>
#include <ctime>

namespace velkor::cli {

namespace {

constexpr long NANOS_PER_SECOND = 1000000000L;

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
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace

long RunTickLoop(int periodMs, const std::function<bool()>& tick) {
  const long long period = static_cast<long long>(periodMs > 0 ? periodMs : 1) * 1000000LL;
  long long deadline = MonotonicNow() + period;
  long calls = 0;
  for (;;) {
    SleepUntil(deadline);
    ++calls;
    if (!tick()) return calls;
    deadline += period;
    long long now = MonotonicNow();
    if (deadline <= now) deadline += ((now - deadline) / period + 1) * period;
  }
}

}  // namespace velkor::cli
