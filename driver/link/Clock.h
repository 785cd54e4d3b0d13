#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "common/log/DateTimeText.h"

namespace pyravex {

// The time the link runs on: the worker's pauses (idle rounds, retries, the pause after an
// answer), the waits of a stop, and the local time stamped on each notification as it arrives.
// The module runs on SystemClock; a test hands the link a clock of its own, so that timing is
// tested without waiting real seconds. Any thread.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // Now, for deadlines; never goes back.
  virtual TimePoint Now() const = 0;
  // The local date and time, for time stamps.
  virtual logging::LocalDateTime LocalNow() const = 0;

  // Waits on `wake`, whose mutex `lock` holds, until `done` holds or the clock reaches `deadline`;
  // whether `done` holds. A notification of `wake` makes it look at `done` again.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                         TimePoint deadline, const std::function<bool()>& done) = 0;

 protected:
  ~Clock() = default;
};

// The steady clock and the system's local time.
Clock& SystemClock();

}  // namespace pyravex
