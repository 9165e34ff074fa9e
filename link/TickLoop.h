#pragma once
// The stand-in for a window timer where there is no window: the state
// machines of this layer own no timer and are driven by Tick() calls at
// their nominal period. It lives in this layer, not with the command-line
// tool, because the simulated controller and the benchmarks keep time on the
// same monotonic clock and depend on this layer already, never on cli/.

#include <ctime>

#include <chrono>
#include <functional>
#include <string>

#include "link/Connection.h"
#include "link/Transfer.h"

namespace velkor {

// Nanoseconds on the monotonic clock since an arbitrary start: the time
// stamps of byte schedules and byte logs.
long long MonotonicNanos();

// `span` (not negative) as the timespec that ppoll() takes.
timespec ToTimespec(std::chrono::nanoseconds span);

// Asked before every tick: true ends the loop (a stop signal was noted).
// An empty check never stops.
using StopCheck = std::function<bool()>;

// Calls `tick` every `periodMs` milliseconds, the first call one period after
// the start, until it returns false; returns the number of calls. Deadlines
// are absolute on the monotonic clock, so the time a tick takes does not add
// up over hundreds of ticks. A tick that overruns whole periods (a write
// waiting on a stalled line) costs the periods it missed instead of a burst
// of catch-up calls, as a window timer drops the messages it could not
// deliver.
long RunTickLoop(int periodMs, const std::function<bool()>& tick, const StopCheck& stop = {});

// RunTickLoop for an answer-paced run: between ticks, `waitForAnswer(ms)`
// waits at most that long for an answer and `takeAnswer` takes each one the
// moment it arrives, instead of at the next tick. The ticks keep their
// period, so every limit counted in ticks keeps its time. Either callback
// returning false ends the loop.
long RunAnswerPacedLoop(int periodMs, const std::function<bool(int)>& waitForAnswer,
                        const std::function<bool()>& takeAnswer, const std::function<bool()>& tick,
                        const StopCheck& stop = {});

// The handshake at its own tick: opens `portName`, sends the connect byte
// and ticks until the controller answered or the handshake gave up; true
// when it answered. False at once when the port does not open. When
// `answerPaced`, the answer is taken the moment it arrives; the ticks and
// with them the give-up keep their time.
bool ConnectAndWait(CControllerConnection& connection, const std::string& portName, bool answerPaced = false,
                    const StopCheck& stop = {});

// Runs a started transfer on `port` to its end, at its tick or, when
// `answerPaced`, taking each answer as it arrives.
void RunTransfer(CTransfer& transfer, CSerialPort& port, bool answerPaced, const StopCheck& stop = {});

}  // namespace velkor
