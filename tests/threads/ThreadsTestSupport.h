#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "common/threads/MainLoop.h"
#include "testing/Files.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"

// Helpers shared by the thread tests.
namespace threadstest {

// Ends the test program when a test hangs (a deadlock is what several tests guard against), so
// the failure names the test instead of waiting for the runner's time-out.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : guard_([this, limit] {
          std::unique_lock lock(lock_);
          if (!disarmed_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "test hung for %lld s\n", static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(lock_);
      done_ = true;
    }
    disarmed_.notify_all();
    guard_.join();
  }

 private:
  std::mutex lock_;  // guards done_
  std::condition_variable disarmed_;
  bool done_ = false;
  std::thread guard_;
};

// A test running on the main thread with a headless main loop installed as the dispatcher and
// a log folder of its own (threads log the exceptions that end them).
class MainThreadTest : public ::testing::Test {
 protected:
  MainThreadTest() { loop_.Install(); }

  std::string LogContent() const {
    return pyravex::testkit::ReadFile(folder_ / "threads_tests.log");
  }

  pyravex::testkit::TempFolder folder_;
  pyravex::testkit::ScopedEnvironment logDir_{"VELANTIS_LOG_DIR", folder_.Path().string()};
  threads::MainLoop loop_;
  Watchdog watchdog_{std::chrono::seconds(60)};
};

}  // namespace threadstest
