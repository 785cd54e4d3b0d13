// Plug-ins call the host from many threads at once: nothing may be lost.

#include <atomic>
#include <thread>

#include "host/storage/EventJournal.h"
#include "host/storage/NodeRepository.h"
#include "tests/host/HostFixture.h"

namespace {

using ConcurrencyTest = HostFixture;

// Each of four threads owns five nodes. In rounds 1 to 40 it sets each node's state to the round
// number and posts an event whose code is the round, which gives 4 * 5 * 40 = 800 state changes
// and 800 events.
TEST_F(ConcurrencyTest, ThreadsSettingStatesAndPostingEventsAtOnceLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kNodesPerThread = 5;
  constexpr int kRounds = 40;
  std::vector<std::vector<LONG>> nodes(kThreads);
  for (auto& ids : nodes) {
    for (int i = 0; i < kNodesPerThread; ++i)
      ids.push_back(Id(CreateChild(Node(kDriverId).Get(), 5, i).Get()));
  }
  // Stores the nodes before the threads start, so they exist in the database that LoadAll reads at
  // the end.
  ASSERT_OK(tree_->StoreSubtree(Node(kDriverId).Get()));

  std::atomic<int> observedStates{0};
  std::atomic<int> observedEvents{0};
  auto subscription = core_->Subscribe([&](const host::core::HostChange& change) {
    if (std::holds_alternative<host::core::StateChanged>(change))
      ++observedStates;
    if (std::holds_alternative<host::storage::JournalEntry>(change))
      ++observedEvents;
  });
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread fetches its own tree and event service interfaces from the core.
    threads.emplace_back([&, t] {
      com::ComPtr<IBDeviceTree> tree;
      com::ComPtr<IBEventService> events;
      if (FAILED(core_->GetDeviceTree(tree.ReleaseAndGetAddressOf())) ||
          FAILED(core_->GetEventService(events.ReleaseAndGetAddressOf()))) {
        ++failures;
        return;
      }
      for (int round = 1; round <= kRounds; ++round) {
        for (const LONG id : nodes[t]) {
          com::ComPtr<IBSubDevice> node;
          com::ComPtr<IBEvent> event;
          // A successful call that returns no node still counts as a failure.
          if (FAILED(tree->GetNode(id, node.ReleaseAndGetAddressOf())) || !node ||
              FAILED(node->SetState(round)) ||
              FAILED(events->CreateEvent(id, round, event.ReleaseAndGetAddressOf())) ||
              FAILED(events->PostEvent(event.Get()))) {
            ++failures;
          }
        }
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  core_->CommitLiveWrites();  // the events each thread holds back, and the last states
  // Unsubscribes only after the commit, so notifications raised by the commit are counted as well.
  subscription.Unsubscribe();

  EXPECT_EQ(0, failures.load());
  const int changes = kThreads * kNodesPerThread * kRounds;
  EXPECT_EQ(changes, observedStates.load());
  EXPECT_EQ(changes, observedEvents.load());

  const std::shared_ptr<host::storage::HostDatabase> database =
      host::storage::HostDatabase::Open(DatabaseFile());
  // Reads the journal from its own database handle starting at id 0. Every node must have exactly
  // 40 events.
  const auto journal = host::storage::EventJournal(database).ReadAfter(0);
  ASSERT_EQ(static_cast<std::size_t>(changes), journal.size());
  std::map<LONG, int> eventsPerNode;
  for (const auto& entry : journal)
    ++eventsPerNode[entry.objectId];
  for (const auto& ids : nodes) {
    for (const LONG id : ids)
      EXPECT_EQ(kRounds, eventsPerNode[id]) << "node " << id;
  }
  for (const auto& node : host::storage::NodeRepository(database).LoadAll()) {
    // Only kind 5 nodes are the ones made here. Each must end at state 40, so an earlier round
    // must never overwrite the last round.
    if (node.config.kind == 5) {
      EXPECT_EQ(kRounds, node.live.state) << "node " << node.id;
    }
  }
}

// Four threads each create 25 children at addresses t * 100 + i, which keeps them distinct (0-24,
// 100-124 and so on), and tag each child with a thread parameter. Every fifth child triggers a
// store of the whole driver subtree while the other threads are still editing.
TEST_F(ConcurrencyTest, EditsFromManyThreadsAllReachTheCommit) {
  constexpr int kThreads = 4;
  constexpr int kChildren = 25;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const auto driver = Node(kDriverId);
      for (int i = 0; i < kChildren; ++i) {
        com::ComPtr<IBSubDevice> child;
        com::ComPtr<IBParams> params;
        if (FAILED(driver->CreateChild(5, t * 100 + i, child.ReleaseAndGetAddressOf())) ||
            FAILED(child->GetParams(params.ReleaseAndGetAddressOf())) ||
            FAILED(params->SetInt(com::Bstr("thread").Get(), t)) ||
            (i % 5 == 0 && FAILED(tree_->StoreSubtree(driver.Get())))) {
          ++failures;
        }
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  ASSERT_EQ(0, failures.load());
  // Each thread's last store happens at i = 20, so children 21 to 24 reach the database only
  // through this final store.
  ASSERT_OK(tree_->StoreSubtree(Node(kDriverId).Get()));

  const auto stored =
      host::storage::NodeRepository(host::storage::HostDatabase::Open(DatabaseFile())).LoadAll();
  std::map<LONG, int> perThread;
  for (const auto& node : stored) {
    if (node.config.kind == 5)
      ++perThread[*node.config.params.at("thread").AsInt()];
  }
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(kChildren, perThread[t]) << "thread " << t;
}

}  // namespace
