/*
 * SystemClock hands out one process-wide SteadyClock, built on first use. Its waits use the
 * condition variable's own deadline wait, so they measure steady time.
 */
#include "driver/link/Clock.h"

namespace pyravex {
namespace {

class SteadyClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }

  logging::LocalDateTime LocalNow() const override { return logging::LocalDateTime::Now(); }

  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                 TimePoint deadline, const std::function<bool()>& done) override {
    return wake.wait_until(lock, deadline, done);
  }
};

}  // namespace

Clock& SystemClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace pyravex
