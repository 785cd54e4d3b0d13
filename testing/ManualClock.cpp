/*
 * Time moves only through Advance or RunUntil. Each WaitUntil records its deadline so that
 * RunUntil can jump straight to the earliest pending one. A waiter rechecks done and the simulated
 * time every millisecond of real time, releasing the caller's lock while it sleeps. Local time
 * stamps are a fixed start plus the simulated time elapsed.
 */
#include "testing/ManualClock.h"

#include <thread>

#include "testing/Eventually.h"

namespace pyravex::testkit {
namespace {

using namespace std::chrono_literals;

// Far enough from the steady clock's epoch that no deadline a test computes goes below it.
constexpr Clock::TimePoint kStart = Clock::TimePoint{} + 24h;

// The local time stamps of kStart: 5 March 2024, 07:08:09.042 in UTC.
const std::chrono::system_clock::time_point kLocalStart =
    std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + 7h + 8min + 9s + 42ms;

// The real-time interval for waiter rechecks and for the Eventually polls in AwaitWaits and
// RunUntil.
constexpr auto kPoll = 1ms;

}  // namespace

ManualClock::ManualClock() : now_(kStart) {}

Clock::TimePoint ManualClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

logging::LocalDateTime ManualClock::LocalNow() const {
  // Elapsed simulated time is added to the fixed start: after Advance(1500ms) the local time reads
  // 07:08:10.542.
  return logging::LocalDateTime::From(
      kLocalStart +
      std::chrono::duration_cast<std::chrono::system_clock::duration>(Now() - kStart));
}

bool ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                            TimePoint deadline, const std::function<bool()>& done) {
  // A multiset iterator stays valid until it is erased, so two waits with the same deadline each
  // remove only their own entry.
  std::multiset<TimePoint>::iterator entry;
  {
    // mutex_ is held only briefly, and never across the wait below, which calls Now() and must let
    // Advance and RunUntil move the time.
    std::lock_guard guard(mutex_);
    entry = deadlines_.insert(deadline);
    ++waitsBegun_;
  }
  // wait_for releases `lock` while it sleeps. A notify on `wake` ends the sleep early, but only
  // done() or time moved past the deadline ends the loop.
  while (!done() && Now() < deadline)
    wake.wait_for(lock, kPoll);
  std::lock_guard guard(mutex_);
  deadlines_.erase(entry);
  // done() is checked again after the wait, so the result is false when the deadline passed first.
  return done();
}

void ManualClock::Advance(std::chrono::milliseconds step) {
  std::lock_guard lock(mutex_);
  now_ += step;
}

std::size_t ManualClock::WaitsBegun() const {
  std::lock_guard lock(mutex_);
  return waitsBegun_;
}

bool ManualClock::AwaitWaits(std::size_t count, std::chrono::milliseconds limit) const {
  return Eventually([&] { return WaitsBegun() >= count; }, limit, kPoll);
}

bool ManualClock::RunUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit) {
  return Eventually(
      [&] {
        if (condition())
          return true;
        std::lock_guard lock(mutex_);
        // Time moves only forward, to the earliest pending deadline. At 100 with waits due at 150
        // and 300, it becomes 150. Once that waiter has left, a later poll moves it to 300.
        if (!deadlines_.empty())
          now_ = std::max(now_, *deadlines_.begin());
        return false;
      },
      limit, kPoll);
}

}  // namespace pyravex::testkit
