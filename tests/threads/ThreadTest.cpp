/*
 * Tests the Thread base class. It covers suspended and running creation, ending a body that polls
 * Terminated, and recording and logging the exception that ends a thread. It also covers
 * Synchronize running jobs on the main thread and a thread waiting for itself. ProbeThread passes
 * itself to the supplied body, so the body can poll Terminated or call Synchronize, which it makes
 * public. The MainThreadTest fixture installs a main loop as dispatcher. Tests either serve that
 * loop with ServeUntil or rely on WaitFor serving it.
 */
#include "common/threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "ThreadsTestSupport.h"
#include "common/com/MainThread.h"
#include "common/log/TracedException.h"
#include "testing/Eventually.h"

namespace threads {
namespace {

// A thread whose body the test supplies.
class ProbeThread : public Thread {
 public:
  using Body = std::function<void(ProbeThread& self)>;

  ProbeThread(bool createSuspended, Body body) : Thread(createSuspended), body_(std::move(body)) {}
  // Terminates and waits so the body, which may loop on Terminated, has ended before body_ is
  // destroyed.
  ~ProbeThread() override {
    Terminate();
    WaitFor();
  }

  using Thread::Synchronize;

 protected:
  void Execute() override { body_(*this); }

 private:
  const Body body_;
};

// Returns the what() of the thread's stored exception, or an empty string when none is stored.
std::string FatalMessage(const Thread& thread) {
  try {
    if (thread.FatalException())
      std::rethrow_exception(thread.FatalException());
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

using ThreadTest = threadstest::MainThreadTest;

TEST_F(ThreadTest, CreatedSuspendedRunsOnlyOnceStarted) {
  std::atomic<bool> ran{false};
  auto thread = Thread::Create<ProbeThread>(true, [&](ProbeThread&) { ran = true; });
  thread->WaitFor();  // a thread never started is not waited for
  EXPECT_FALSE(ran);
  // A thread that was never started does not count as finished.
  EXPECT_FALSE(thread->Finished());

  thread->Start();
  thread->WaitFor();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(thread->Finished());
}

TEST_F(ThreadTest, CreatedRunningStartsByItself) {
  std::atomic<bool> ran{false};
  auto thread = Thread::Create<ProbeThread>(false, [&](ProbeThread&) { ran = true; });
  thread->WaitFor();
  EXPECT_TRUE(ran);
}

TEST_F(ThreadTest, TerminateEndsABodyThatWatchesTerminated) {
  std::atomic<bool> looping{false};
  auto thread = Thread::Create<ProbeThread>(false, [&](ProbeThread& self) {
    // Terminate only sets the flag this loop polls, so a body has to check Terminated to end.
    while (!self.Terminated()) {
      looping = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // Waits until the body is inside its loop, so Terminate reaches a running body rather than one
  // not yet started.
  ASSERT_TRUE(pyravex::testkit::Eventually([&] { return looping.load(); }));
  EXPECT_FALSE(thread->Finished());
  thread->Terminate();
  thread->WaitFor();
  EXPECT_TRUE(thread->Finished());
  // A thread that ends through Terminate records no exception.
  EXPECT_EQ(thread->FatalException(), nullptr);
}

TEST_F(ThreadTest, ExceptionEndsTheThreadAndIsRecordedAndLogged) {
  auto thread = Thread::Create<ProbeThread>(
      false, [](ProbeThread&) { throw logging::TracedException("worker failed"); });
  thread->WaitFor();
  EXPECT_TRUE(thread->Finished());
  EXPECT_EQ(FatalMessage(*thread), "worker failed");
  // The fixture's log folder gets the exception that ended the thread, named by its type and
  // message.
  EXPECT_NE(LogContent().find("exception started logging::TracedException worker failed"),
            std::string::npos);
}

TEST_F(ThreadTest, SynchronizeRunsTheJobOnTheMainThread) {
  bool onMainThread = false;
  auto thread = Thread::Create<ProbeThread>(false, [&](ProbeThread& self) {
    self.Synchronize([&] { onMainThread = com::IsMainThread(); });
  });
  // Serves the main thread until the thread ends; without serving, Synchronize would block the
  // thread.
  loop_.ServeUntil([&] { return thread->Finished(); });
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(thread->FatalException(), nullptr);
}

TEST_F(ThreadTest, SynchronizeRethrowsTheJobsExceptionOnTheThread) {
  auto thread = Thread::Create<ProbeThread>(false, [](ProbeThread& self) {
    // The job's exception is rethrown inside the body, escapes it and ends the thread with that
    // message.
    self.Synchronize([] { throw std::runtime_error("job failed"); });
  });
  loop_.ServeUntil([&] { return thread->Finished(); });
  EXPECT_EQ(FatalMessage(*thread), "job failed");
}

TEST_F(ThreadTest, WaitForOnTheMainThreadServesTheThreadsSynchronize) {
  bool jobRan = false;
  auto thread = Thread::Create<ProbeThread>(false, [&](ProbeThread& self) {
    // Each of the three calls needs the main thread to serve it, and the test thread does that
    // only through WaitFor.
    for (int i = 0; i < 3; ++i)
      self.Synchronize([&] { jobRan = true; });
  });
  thread->WaitFor();  // without serving, this would wait forever on the thread's Synchronize
  EXPECT_TRUE(jobRan);
  EXPECT_EQ(thread->FatalException(), nullptr);
}

TEST_F(ThreadTest, SynchronizeWithoutADispatcherFailsTheThread) {
  // Clears the dispatcher, so Synchronize has nowhere to send the job and fails the thread with
  // the message checked below.
  com::SetMainThreadDispatcher({});
  auto thread =
      Thread::Create<ProbeThread>(false, [](ProbeThread& self) { self.Synchronize([] {}); });
  thread->WaitFor();
  EXPECT_EQ(FatalMessage(*thread), "Thread.Synchronize: the program has no main-thread dispatcher");
}

TEST_F(ThreadTest, WaitingForItselfFailsInsteadOfHanging) {
  std::string failure;
  auto thread = Thread::Create<ProbeThread>(false, [&](ProbeThread& self) {
    try {
      // WaitFor called from the thread itself throws a TracedException instead of blocking for
      // good.
      self.WaitFor();
    } catch (const logging::TracedException& error) {
      failure = error.what();
    }
  });
  thread->WaitFor();
  EXPECT_EQ(failure, "Thread.WaitFor: a thread cannot wait for itself");
}

}  // namespace
}  // namespace threads
