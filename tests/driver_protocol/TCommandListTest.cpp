/*
 * Checks a command queue in which Append adds at the back, Front reads the first entry without
 * removing it, and RemoveFront takes it out. Front and RemoveFront both come back empty on an
 * empty queue. FrontOrAppend adds its argument only when the queue is empty; otherwise it returns
 * the current front and leaves the queue as it is. The last test has four threads appending while
 * the main thread alone removes. It checks that all 8000 commands arrive and that each writer's
 * commands keep their relative order.
 */
#include "driver/protocol/TCommandList.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace pyravex {
namespace {

TEST(TCommandListTest, AppendsAtTheEndAndTakesFromTheFront) {
  TCommandList queue;
  EXPECT_FALSE(queue.Front());
  EXPECT_FALSE(queue.RemoveFront());
  queue.Append({"States", 5, false});
  queue.Append({"Zone:Guard:Set:7", 9, true});
  EXPECT_EQ(queue.Front(), (TCommand{"States", 5, false}));
  EXPECT_EQ(queue.Front(), (TCommand{"States", 5, false})) << "Front leaves the entry in place";
  EXPECT_EQ(queue.RemoveFront(), (TCommand{"States", 5, false}));
  EXPECT_EQ(queue.Entries(), (std::vector<TCommand>{{"Zone:Guard:Set:7", 9, true}}));
  queue.Clear();
  EXPECT_TRUE(queue.Entries().empty());
}

TEST(TCommandListTest, FrontOrAppendAppendsOnlyToAnEmptyQueue) {
  TCommandList queue;
  // With no command given and an empty queue, FrontOrAppend adds nothing and returns nothing.
  EXPECT_FALSE(queue.FrontOrAppend(std::nullopt));
  EXPECT_TRUE(queue.Entries().empty());
  EXPECT_EQ(queue.FrontOrAppend(TCommand{"Ping", 0, true}), (TCommand{"Ping", 0, true}));
  EXPECT_EQ(queue.Entries(), (std::vector<TCommand>{{"Ping", 0, true}}));
  queue.Append({"States", 5, false});
  EXPECT_EQ(queue.FrontOrAppend(TCommand{"Ping", 0, true}), (TCommand{"Ping", 0, true}))
      << "the front entry, nothing appended";
  EXPECT_EQ(queue.Entries(), (std::vector<TCommand>{{"Ping", 0, true}, {"States", 5, false}}));
}

TEST(TCommandListTest, ConcurrentAppendsAndRemovalsLoseNothing) {
  TCommandList queue;
  constexpr int kWriters = 4;
  constexpr int kPerWriter = 2000;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&queue, w] {
      for (int i = 0; i < kPerWriter; ++i)
        queue.Append({"Ping", w * kPerWriter + i, true});
    });
  }
  // The worker's side: only this thread removes.
  int removed = 0;
  std::vector<int> lastSeen(kWriters, -1);
  bool ordered = true;
  // Spins until every command has been removed, so a lost command would hang the test rather than
  // fail it.
  while (removed < kWriters * kPerWriter) {
    if (const auto command = queue.RemoveFront()) {
      // Writer w queues ids from w * 2000 upward. Integer division recovers the writer: 4001 /
      // 2000 = 2, so id 4001 is writer 2's second command.
      const int writer = command->ObjectId / kPerWriter;
      // Order is checked per writer only, because commands from different writers may interleave
      // freely.
      ordered = ordered && command->ObjectId > lastSeen[writer];
      lastSeen[writer] = command->ObjectId;
      ++removed;
    }
  }
  for (std::thread& writer : writers)
    writer.join();
  EXPECT_TRUE(ordered) << "each writer's commands come out in the order it queued them";
  EXPECT_FALSE(queue.Front());
}

}  // namespace
}  // namespace pyravex
