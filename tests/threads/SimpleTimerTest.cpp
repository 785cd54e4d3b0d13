#include "common/threads/SimpleTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <system_error>

#include "ThreadsTestSupport.h"
#include "common/com/MainThread.h"
#include "testing/Eventually.h"

namespace threads {
namespace {

// Drives a timer's steps from the test: each released step ends one wait of the timer thread
// with a time-out, so time-based behaviour is checked by counting steps, not by the clock.
class ManualSteps {
 public:
  TSimpleTimer::WaitForStep Waiter() {
    return [this](Event& stopEvent, std::chrono::milliseconds) { return Wait(stopEvent); };
  }

  // Lets `count` more steps pass. Any thread.
  void Release(int count) {
    std::lock_guard guard(lock_);
    released_ += count;
  }

  // True once every released step has been taken and the timer thread is waiting again, that
  // is, has finished with the last step.
  bool Settled() const {
    std::lock_guard guard(lock_);
    return released_ == 0 && waits_ > lastStepWait_;
  }

 private:
  WaitResult Wait(Event& stopEvent) {
    std::unique_lock guard(lock_);
    ++waits_;
    for (;;) {
      if (released_ > 0) {
        --released_;
        lastStepWait_ = waits_;
        return WaitResult::Timeout;
      }
      guard.unlock();
      const WaitResult stop = stopEvent.WaitFor(std::chrono::milliseconds(1));
      guard.lock();
      if (stop == WaitResult::Signaled)
        return WaitResult::Signaled;
    }
  }

  mutable std::mutex lock_;  // guards the counters
  int released_ = 0;         // steps released and not yet taken
  int waits_ = 0;            // waits the timer thread has entered
  int lastStepWait_ = 0;     // the wait that took the last step
};

// Counts ticks and where they ran. Ticks arrive on the timer thread or on the main thread.
struct TickLog {
  std::atomic<int> ticks{0};
  std::atomic<int> offMainThread{0};
  std::atomic<int> onMainThread{0};
  std::atomic<int> wrongSender{0};
  std::atomic<const TSimpleTimer*> timer{nullptr};

  TSimpleTimer::NotifyEvent Handler() {
    return [this](TSimpleTimer& sender) {
      ++ticks;
      ++(com::IsMainThread() ? onMainThread : offMainThread);
      if (&sender != timer)
        ++wrongSender;
    };
  }
};

class SimpleTimerTest : public threadstest::MainThreadTest {
 protected:
  std::unique_ptr<TSimpleTimer> MakeTimer(bool enabled, bool synchronized, std::int32_t interval,
                                          TSimpleTimer::WaitForStep stepWait) {
    auto timer = std::make_unique<TSimpleTimer>(enabled, "test", synchronized, log_.Handler(),
                                                interval, std::move(stepWait));
    log_.timer = timer.get();
    return timer;
  }

  // Releases `count` steps and serves the main thread until the timer has dealt with them.
  void Step(int count) {
    steps_.Release(count);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    loop_.ServeUntil(
        [&] { return steps_.Settled() || std::chrono::steady_clock::now() > deadline; });
    ASSERT_TRUE(steps_.Settled()) << "the timer did not take its steps";
  }

  ManualSteps steps_;
  TickLog log_;
};

struct IntervalCase {
  const char* description;
  std::int32_t interval;
  int steps;
  int ticks;
};

TEST_F(SimpleTimerTest, TicksEveryIntervalCountedInSteps) {
  const IntervalCase cases[] = {
      {"interval 0 fires on every step", 0, 5, 5},
      {"interval below one step fires on every step", 50, 5, 5},
      {"a negative interval fires on every step", -10, 3, 3},
      {"interval of one step fires on every step", 100, 4, 4},
      {"250 ms fires on every third step", 250, 9, 3},
      {"1000 ms fires on the tenth step", 1000, 19, 1},
  };
  for (const bool synchronized : {false, true}) {
    for (const IntervalCase& c : cases) {
      SCOPED_TRACE(std::string(c.description) + (synchronized ? ", synchronized" : ""));
      log_.ticks = log_.onMainThread = log_.offMainThread = 0;
      auto timer = MakeTimer(true, synchronized, c.interval, steps_.Waiter());
      Step(c.steps);
      EXPECT_EQ(log_.ticks, c.ticks);
      EXPECT_EQ(synchronized ? log_.onMainThread : log_.offMainThread, c.ticks);
      EXPECT_EQ(log_.wrongSender, 0);
    }
  }
}

TEST_F(SimpleTimerTest, DisabledTimerCountsNothingAndNeverTicks) {
  auto timer = MakeTimer(false, false, 100, steps_.Waiter());
  Step(10);
  EXPECT_EQ(log_.ticks, 0);
  EXPECT_EQ(timer->GetElapsed(), 0);

  timer->SetEnabled(true);
  Step(1);
  EXPECT_EQ(log_.ticks, 1);
}

TEST_F(SimpleTimerTest, DisablingFreezesTheCount) {
  auto timer = MakeTimer(true, false, 1000, steps_.Waiter());
  Step(3);
  EXPECT_EQ(timer->GetElapsed(), 300);

  timer->SetEnabled(false);
  Step(20);
  EXPECT_EQ(timer->GetElapsed(), 300);
  EXPECT_EQ(log_.ticks, 0);

  timer->SetEnabled(true);
  Step(7);
  EXPECT_EQ(log_.ticks, 1);
  EXPECT_EQ(timer->GetElapsed(), 0);
}

TEST_F(SimpleTimerTest, TimerDestroyedBeforeItsFirstStepNeverTicks) {
  for (const bool synchronized : {false, true}) {
    SCOPED_TRACE(synchronized ? "synchronized" : "on its own thread");
    auto timer = MakeTimer(true, synchronized, 0, steps_.Waiter());
    timer.reset();
    EXPECT_EQ(log_.ticks, 0);
  }
}

TEST_F(SimpleTimerTest, TimerDestroyedFiftyMillisecondsAfterConstructionNeverTicks) {
  // Real clock: the first tick of a 1000 ms interval is ten 100 ms steps away.
  auto timer = MakeTimer(true, false, 1000, {});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  timer.reset();
  EXPECT_EQ(log_.ticks, 0);
}

TEST_F(SimpleTimerTest, RealClockKeepsTicking) {
  auto timer = MakeTimer(true, true, 100, {});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  loop_.ServeUntil([&] { return log_.ticks >= 3 || std::chrono::steady_clock::now() > deadline; });
  EXPECT_GE(log_.ticks, 3);
  EXPECT_EQ(log_.offMainThread, 0);
}

TEST_F(SimpleTimerTest, DestroyingOnTheMainThreadServesATickInFlightAndCallsNothing) {
  auto timer = MakeTimer(true, true, 100, steps_.Waiter());
  steps_.Release(1);
  // The tick now waits for the main thread, which is busy here and not serving.
  ASSERT_TRUE(pyravex::testkit::Eventually([&] { return loop_.HasPendingJobs(); }));
  timer.reset();  // must serve the queued tick, or it would wait forever
  EXPECT_EQ(log_.ticks, 0) << "the handler is cleared before the timer stops";
  EXPECT_FALSE(loop_.HasPendingJobs());
}

TEST_F(SimpleTimerTest, FailedWaitEndsTheTimerWithTheSystemError) {
  auto timer = MakeTimer(true, false, 100, [](Event&, std::chrono::milliseconds) -> WaitResult {
    throw std::system_error(EINVAL, std::generic_category(), "wait");
  });
  ASSERT_TRUE(pyravex::testkit::Eventually([&] { return timer->Finished(); }));
  EXPECT_TRUE(timer->Terminated());
  ASSERT_NE(timer->FatalException(), nullptr);
  try {
    std::rethrow_exception(timer->FatalException());
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "WaitForSingleObject result for TSimpleTimer is failed (22)");
  }
  EXPECT_EQ(log_.ticks, 0);
}

}  // namespace
}  // namespace threads
