#pragma once
// The command-line stand-in for a window timer: the state machines of link/
// own no timer and are driven by Tick() calls at their nominal period.

#include <functional>

namespace velkor::cli {

// Calls `tick` every `periodMs` milliseconds, the first call one period after
// the start, until it returns false; returns the number of calls. Deadlines
// are absolute on the monotonic clock, so the time a tick takes does not add
// up over hundreds of ticks. A tick that overruns whole periods (a write
// waiting on a stalled line) costs the periods it missed instead of a burst
// of catch-up calls, as a window timer drops the messages it could not
// deliver. A stop signal (StopSignals.h) ends the loop before the next call.
long RunTickLoop(int periodMs, const std::function<bool()>& tick);

// RunTickLoop for an answer-paced run: between ticks, `waitForAnswer(ms)`
// waits at most that long for an answer and `takeAnswer` takes each one the
// moment it arrives, instead of at the next tick. The ticks keep their
// period, so every limit counted in ticks keeps its time. Either callback
// returning false ends the loop; so does a stop signal.
long RunAnswerPacedLoop(int periodMs, const std::function<bool(int)>& waitForAnswer,
                        const std::function<bool()>& takeAnswer, const std::function<bool()>& tick);

}  // namespace velkor::cli
