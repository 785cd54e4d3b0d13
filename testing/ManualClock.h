#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>

#include "driver/link/Clock.h"

namespace pyravex::testkit {

// A clock for the driver's link that stands still until the test moves it: a pause or a stop
// wait ends when the test has moved the time past its deadline (or when it is woken), never by
// itself. Local time stamps start at a fixed moment and move with the clock. A wait looks at the
// time every millisecond of real time. Any thread; `mutex_` guards the time and the waits.
class ManualClock final : public Clock {
 public:
  ManualClock();

  TimePoint Now() const override;
  logging::LocalDateTime LocalNow() const override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                 TimePoint deadline, const std::function<bool()>& done) override;

  void Advance(std::chrono::milliseconds step);

  // How many waits have begun since the clock was made: a test that waits for the next one knows
  // that the driver has paused again.
  std::size_t WaitsBegun() const;
  // Waits in real time, at most `limit`, until `count` waits have begun.
  bool AwaitWaits(std::size_t count,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  // Lets time pass only while the driver waits, one deadline at a time, until `condition` holds
  // or `limit` of real time has passed; whether it holds.
  bool RunUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  mutable std::mutex mutex_;
  TimePoint now_;                       // guarded by mutex_
  std::multiset<TimePoint> deadlines_;  // guarded by mutex_: of the waits under way
  std::size_t waitsBegun_ = 0;          // guarded by mutex_
};

}  // namespace pyravex::testkit
