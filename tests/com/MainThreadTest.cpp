/*
 * Tests RunOnMainThread. On the marked main thread it runs the job at once. From another thread it
 * refuses when no dispatcher is set, and otherwise passes the job to the dispatcher, which here
 * runs it inline on the worker.
 */
#include "common/com/MainThread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MainThread, RunsDirectlyOnTheMainThreadAndThroughTheDispatcherElsewhere) {
  com::MarkMainThread();
  bool ran = false;
  EXPECT_TRUE(com::RunOnMainThread([&] { ran = true; }));
  EXPECT_TRUE(ran);

  com::SetMainThreadDispatcher({});
  bool refused = true;
  std::thread([&] { refused = !com::RunOnMainThread([] {}); }).join();
  EXPECT_TRUE(refused) << "without a dispatcher another thread cannot reach the main thread";

  int dispatched = 0;
  com::SetMainThreadDispatcher([&](const std::function<void()>& job) {
    ++dispatched;
    job();
  });
  bool ranFromWorker = false;
  std::thread([&] { com::RunOnMainThread([&] { ranFromWorker = true; }); }).join();
  EXPECT_EQ(dispatched, 1);
  EXPECT_TRUE(ranFromWorker);
  EXPECT_TRUE(com::IsMainThread());
  // Clears the dispatcher so the stored lambda, which captures this test's locals, is not kept
  // past the test.
  com::SetMainThreadDispatcher({});
}

}  // namespace
