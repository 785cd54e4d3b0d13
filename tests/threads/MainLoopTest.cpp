/*
 * Exercises MainLoop installed as the main-thread dispatcher. Jobs sent from other threads through
 * com::RunOnMainThread run on the thread that calls Run or ServeUntil. A job's exception reaches
 * its caller. ServeUntil stops on its own predicate. Destroying the loop fails the jobs still
 * queued. Each test installs a fresh loop, and the fixture's watchdog aborts the program if a test
 * hangs for 60 seconds.
 */
#include "common/threads/MainLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ThreadsTestSupport.h"
#include "common/com/MainThread.h"
#include "testing/Eventually.h"

namespace threads {
namespace {

class MainLoopTest : public ::testing::Test {
 protected:
  threadstest::Watchdog watchdog_{std::chrono::seconds(60)};
};

TEST_F(MainLoopTest, RunServesJobsOfOtherThreadsOnTheMainThreadUntilQuit) {
  MainLoop loop;
  loop.Install();
  constexpr int kThreads = 4;
  constexpr int kJobsEach = 25;
  int jobsRun = 0;  // touched on the main thread only, by the jobs
  // Counts jobs that found themselves off the main thread; it must stay zero.
  int jobsOffMain = 0;
  // The coordinator quits only after joining every worker, so Quit follows all 4 × 25 = 100 jobs,
  // while Run on this thread serves them.
  std::thread coordinator([&] {
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
      workers.emplace_back([&] {
        for (int i = 0; i < kJobsEach; ++i) {
          // Each call must return true, since the loop is installed and serving.
          EXPECT_TRUE(com::RunOnMainThread([&] {
            ++jobsRun;
            if (!com::IsMainThread())
              ++jobsOffMain;
          }));
        }
      });
    }
    for (std::thread& worker : workers)
      worker.join();
    loop.Quit();
  });
  loop.Run();
  coordinator.join();
  EXPECT_EQ(jobsRun, kThreads * kJobsEach);
  EXPECT_EQ(jobsOffMain, 0);
}

TEST_F(MainLoopTest, JobExceptionReachesTheCaller) {
  MainLoop loop;
  loop.Install();
  std::string caught;
  std::thread worker([&] {
    try {
      // The job throws on the main thread, and the exception comes out of RunOnMainThread here in
      // the worker.
      com::RunOnMainThread([] { throw std::runtime_error("job failed"); });
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
    // Quit comes after the try block, so Run returns whether or not anything was caught.
    loop.Quit();
  });
  loop.Run();
  worker.join();
  EXPECT_EQ(caught, "job failed");
}

TEST_F(MainLoopTest, ServeUntilReturnsOnceFinishedAndServesMeanwhile) {
  MainLoop loop;
  loop.Install();
  std::atomic<bool> finished{false};
  int jobsRun = 0;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      com::RunOnMainThread([&] { ++jobsRun; });
    finished = true;  // no job follows: the loop must notice this by itself
  });
  // Serves the worker's three jobs on this thread and returns once the predicate turns true,
  // without needing a further job to wake it.
  loop.ServeUntil([&] { return finished.load(); });
  worker.join();
  EXPECT_EQ(jobsRun, 3);
}

TEST_F(MainLoopTest, DestroyedLoopFailsQueuedJobsInsteadOfLeavingTheirCallersWaiting) {
  auto loop = std::make_unique<MainLoop>();
  loop->Install();
  bool jobRan = false;
  std::string failure;
  std::thread worker([&] {
    try {
      com::RunOnMainThread([&] { jobRan = true; });
    } catch (const std::exception& error) {
      failure = error.what();
    }
  });
  // Waits until the worker's job is queued, so the reset below happens with a job pending.
  ASSERT_TRUE(pyravex::testkit::Eventually([&] { return loop->HasPendingJobs(); }));
  // Destroying the loop fails the pending job, so the worker's RunOnMainThread throws instead of
  // blocking forever.
  loop.reset();
  worker.join();
  EXPECT_FALSE(jobRan);
  EXPECT_EQ(failure, "The main loop has stopped");

  // Once the loop is gone, RunOnMainThread returns false and does not run the job.
  bool ran = false;
  std::thread late([&] { EXPECT_FALSE(com::RunOnMainThread([&] { ran = true; })); });
  late.join();
  EXPECT_FALSE(ran) << "no dispatcher is left behind";
}

}  // namespace
}  // namespace threads
