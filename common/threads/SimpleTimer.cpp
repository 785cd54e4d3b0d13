/*
 * Each step waits on the stop event for Resolution ms. A timeout adds one step to Elapsed, and
 * once Elapsed reaches Interval the handler runs, through Synchronize or directly, and Elapsed
 * restarts from zero. The destructor signals the event so the current wait ends at once.
 */
#include "common/threads/SimpleTimer.h"

#include <limits>
#include <system_error>

#include "common/log/TracedException.h"

namespace threads {
namespace {

WaitResult WaitOnEvent(Event& stopEvent, std::chrono::milliseconds timeout) {
  return stopEvent.WaitFor(timeout);
}

}  // namespace

TSimpleTimer::TSimpleTimer(bool enabled, std::string name, bool synchronized, NotifyEvent onTimer,
                           std::int32_t interval, WaitForStep stepWait)
    : Thread(true),
      Name(std::move(name)),
      Synchronized(synchronized),
      StepWait(stepWait ? std::move(stepWait) : WaitForStep(WaitOnEvent)),
      Enabled(enabled),
      Interval(interval),
      OnTimer(std::move(onTimer)) {
  Start();  // the timer is final: it is fully constructed here
}

TSimpleTimer::~TSimpleTimer() {
  {
    std::lock_guard guard(Lock);
    // Cleared first, so a tick that has not yet copied the handler finds it empty.
    OnTimer = nullptr;
  }
  Terminate();
  StopEvent.SetEvent();
  WaitFor();
}

std::int32_t TSimpleTimer::GetElapsed() const {
  std::lock_guard guard(Lock);
  return Elapsed;
}

void TSimpleTimer::Execute() {
  while (!Terminated()) {
    WaitResult result;
    try {
      result = StepWait(StopEvent, std::chrono::milliseconds(Resolution));
    } catch (const std::system_error& error) {
      Terminate();
      throw logging::TracedException("WaitForSingleObject result for TSimpleTimer is failed (" +
                                     std::to_string(error.code().value()) + ")");
    }
    if (result == WaitResult::Signaled) {
      Terminate();
      continue;
    }
    if (!Enabled || !CountStep() || Terminated())
      continue;

    if (Synchronized) {
      Synchronize([this] { CallOnTimer(); });
    } else {
      CallOnTimer();
    }
    std::lock_guard guard(Lock);
    Elapsed = 0;
  }
}

bool TSimpleTimer::CountStep() {
  std::lock_guard guard(Lock);
  // Saturates: an interval near the 32-bit limit must not wrap the count around.
  Elapsed = Elapsed > std::numeric_limits<std::int32_t>::max() - Resolution
                ? std::numeric_limits<std::int32_t>::max()
                : Elapsed + Resolution;
  // Example: with Interval 250, the counts are 100, 200 and 300, so the third step ticks after 300
  // ms.
  return Elapsed >= Interval;
}

void TSimpleTimer::CallOnTimer() {
  NotifyEvent handler;
  {
    std::lock_guard guard(Lock);
    handler = OnTimer;
  }
  if (handler)
    handler(*this);
}

}  // namespace threads
