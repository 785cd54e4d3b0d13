#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "common/threads/Event.h"
#include "common/threads/Thread.h"

namespace threads {

// A thread that calls a handler every `Interval` ms, on the main thread (Synchronized) or on its
// own thread. Time is counted in steps of `Resolution` ms of waiting, so ticks drift by the time
// the handler takes; an interval below one step fires on every step. It runs from construction to
// destruction; Enabled = false freezes the count.
//
// Threads: the accessors are for any thread. The handler may still be running when destruction
// starts; it has returned before the destructor does, and no tick calls it after that point.
// An owner must destroy its timer before the things the handler uses, and a handler must not
// destroy its own timer. Destroying a Synchronized timer on the main thread keeps serving
// main-thread jobs while it waits (see com::ServeMainThreadUntil).
class TSimpleTimer final : public Thread {
 public:
  using NotifyEvent = std::function<void(TSimpleTimer& sender)>;

  // How the timer thread waits one step: on `stopEvent`, for at most `timeout`. The default waits
  // on the event for real; tests drive the steps themselves. A failed wait throws
  // std::system_error.
  using WaitForStep =
      std::function<WaitResult(Event& stopEvent, std::chrono::milliseconds timeout)>;

  // The wait time-out and the step by which time is counted, in ms.
  static constexpr std::int32_t Resolution = 100;

  TSimpleTimer(bool enabled, std::string name, bool synchronized, NotifyEvent onTimer,
               std::int32_t interval, WaitForStep stepWait = {});
  ~TSimpleTimer() override;

  bool GetEnabled() const { return Enabled; }
  void SetEnabled(bool enabled) { Enabled = enabled; }
  std::int32_t GetInterval() const { return Interval; }
  void SetInterval(std::int32_t interval) { Interval = interval; }
  // Time counted since the last tick, in ms.
  std::int32_t GetElapsed() const;

  const std::string Name;
  const bool Synchronized;

 protected:
  void Execute() override;

 private:
  // Adds one step to Elapsed; true when a tick is due.
  bool CountStep();
  void CallOnTimer();

  const WaitForStep StepWait;
  Event StopEvent;  // signalled by the destructor to wake the thread for termination
  std::atomic<bool> Enabled;
  std::atomic<std::int32_t> Interval;
  mutable std::mutex Lock;  // guards Elapsed and OnTimer
  std::int32_t Elapsed = 0;
  NotifyEvent OnTimer;
};

}  // namespace threads
