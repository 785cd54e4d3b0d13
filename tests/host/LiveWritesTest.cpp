// What the file holds of the live values and events a core is given, and when: an event together
// with the runtime value its thread writes next, states behind the caller, and what a failed
// commit keeps.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/storage/EventJournal.h"
#include "host/storage/NodeRepository.h"
#include "testing/Eventually.h"
#include "tests/host/HostFixture.h"

namespace {

using pyravex::testkit::Eventually;

class LiveWritesTest : public HostFixture {
 protected:
  void SetUp() override {
    host::storage::CreateNewDatabase(DatabaseFile(), {});
    // Long enough that the tests decide when held events go, not the machine's speed.
    Open(std::chrono::minutes(1));
  }
  void TearDown() override {
    Close();
    HostFixture::TearDown();
  }

  void Open(std::chrono::milliseconds eventHold) {
    host::core::HostCoreOptions options;
    options.diagnostics = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      reports_.push_back(line);
    };
    options.eventHold = eventHold;
    core_ = OpenCore(std::move(options));
    tree_ = TreeOf(core_);
    ASSERT_OK(core_->GetEventService(events_.ReleaseAndGetAddressOf()));
    const auto driver = Node(kDriverId).As<IBSubDeviceEx>();
    ASSERT_TRUE(driver);
    ASSERT_OK(driver->GetRuntimeParams(runtime_.ReleaseAndGetAddressOf()));
  }
  void Close() {
    runtime_.Reset();
    events_.Reset();
    tree_.Reset();
    if (core_)
      core_->Shutdown();
    core_.Reset();
  }

  // Runs SQL on the file through a connection of its own, as another program would.
  void OnTheFile(const std::string& sql) const {
    host::storage::HostDatabase::Open(DatabaseFile())->Use([&](host::storage::Connection& c) {
      c.Execute(sql);
    });
  }
  // The event codes the file's journal holds, in order.
  std::vector<LONG> JournalCodes() const {
    std::vector<LONG> codes;
    for (const auto& entry :
         host::storage::EventJournal(host::storage::HostDatabase::Open(DatabaseFile()))
             .ReadAfter(0))
      codes.push_back(entry.code);
    return codes;
  }
  // The driver node as the file holds it.
  host::storage::StoredNode StoredDriverNode() const {
    for (auto& node :
         host::storage::NodeRepository(host::storage::HostDatabase::Open(DatabaseFile())).LoadAll())
      if (node.id == kDriverId)
        return node;
    ADD_FAILURE() << "the file has no driver node";
    return {};
  }
  std::optional<LONG> StoredRuntimeInt(const std::string& name) const {
    const auto node = StoredDriverNode();
    const auto found = node.live.runtime.find(name);
    return found == node.live.runtime.end() ? std::nullopt : found->second.AsInt();
  }

  void Post(LONG code) const {
    com::ComPtr<IBEvent> event;
    ASSERT_OK(events_->CreateEvent(kDriverId, code, event.ReleaseAndGetAddressOf()));
    ASSERT_OK(events_->PostEvent(event.Get()));
  }
  HRESULT SetRuntimeInt(const char* name, LONG value) const {
    return runtime_->SetInt(com::Bstr(name).Get(), value);
  }
  LONG RuntimeInt(const char* name) const {
    LONG value = -1;
    EXPECT_OK(runtime_->GetInt(com::Bstr(name).Get(), -1, &value));
    return value;
  }
  std::vector<std::string> Reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }

  com::ComPtr<IBEventService> events_;
  com::ComPtr<IBParams> runtime_;
  mutable std::mutex mutex_;
  std::vector<std::string> reports_;  // guarded by mutex_
};

// A driver posts the events of the peer's journal, then records the number of the last one: the
// file holds both or neither, whichever of the two writes the file refuses.
TEST_F(LiveWritesTest, EventsAndTheRuntimeValueTheirThreadWritesNextAreStoredTogetherOrNotAtAll) {
  struct Refusal {
    const char* what;
    const char* trigger;
  };
  const Refusal refusals[] = {
      {"the journal is full", "BEFORE INSERT ON events"},
      {"the runtime values cannot be written", "BEFORE INSERT ON runtime_params"},
  };
  LONG number = 0;
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    const std::vector<LONG> before = JournalCodes();
    ASSERT_OK(SetRuntimeInt("LastMesID", ++number));
    const LONG stored = number;
    OnTheFile(std::string("CREATE TRIGGER refusal ") + refusal.trigger +
              " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");

    Post(100 + number);
    Post(200 + number);
    EXPECT_TRUE(FAILED(SetRuntimeInt("LastMesID", ++number)));
    EXPECT_EQ(JournalCodes(), std::vector<LONG>(before)) << "no event without its number";
    EXPECT_EQ(StoredRuntimeInt("LastMesID"), stored);
    EXPECT_EQ(RuntimeInt("LastMesID"), stored) << "the refused value is not kept either";

    OnTheFile("DROP TRIGGER refusal");
    Post(300 + number);
    ASSERT_OK(SetRuntimeInt("LastMesID", ++number));
    std::vector<LONG> after = before;
    after.push_back(300 + number - 1);
    EXPECT_EQ(JournalCodes(), after);
    EXPECT_EQ(StoredRuntimeInt("LastMesID"), number);
  }
}

// Another thread's runtime value does not take this thread's events along: they wait for this
// thread's own value, and reach the file with it.
TEST_F(LiveWritesTest, AnotherThreadsRuntimeValueLeavesThisThreadsEventsWithIt) {
  OnTheFile(
      "CREATE TRIGGER refusal BEFORE INSERT ON runtime_params WHEN NEW.name = 'mine' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Post(7);
  std::thread other([&] { EXPECT_OK(SetRuntimeInt("theirs", 1)); });
  other.join();
  EXPECT_TRUE(FAILED(SetRuntimeInt("mine", 1)));
  EXPECT_EQ(JournalCodes(), std::vector<LONG>{}) << "event 7 went with the failed value";
  EXPECT_EQ(StoredRuntimeInt("theirs"), 1);
}

// A reader that commits only its own thread's writes leaves another thread's event waiting for
// that thread's runtime value.
TEST_F(LiveWritesTest, CommittingOnesOwnWritesLeavesOtherThreadsEventsHeld) {
  std::thread other([&] { Post(7); });
  other.join();
  Post(8);
  core_->CommitLiveWrites(host::storage::LiveWriter::Held::OfThisThread);
  EXPECT_EQ(JournalCodes(), std::vector<LONG>{8});
  core_->CommitLiveWrites();
  EXPECT_EQ(JournalCodes(), (std::vector<LONG>{8, 7}));
}

// Events after which their thread writes no runtime value (a link event, a state's event) reach
// the journal on their own, without anyone asking for them; so do states.
TEST_F(LiveWritesTest, EventsAndStatesReachTheFileWithoutAnyoneWaitingForThem) {
  Close();
  Open(host::core::HostCoreOptions{}.eventHold);
  Post(3);
  Post(4);
  ASSERT_OK(Node(kDriverId)->SetState(6));
  EXPECT_TRUE(Eventually([&] { return JournalCodes() == std::vector<LONG>{3, 4}; }));
  EXPECT_TRUE(Eventually([&] { return StoredDriverNode().live.state == 6; }));
}

// States the file refuses for a while are written once it takes them again; the failure and the
// recovery are reported once each.
TEST_F(LiveWritesTest, StatesTheFileRefusesAreWrittenOnceItTakesThemAgain) {
  OnTheFile(
      "CREATE TRIGGER refusal BEFORE UPDATE OF state ON nodes "
      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  ASSERT_OK(Node(kDriverId)->SetState(5));
  ASSERT_OK(Node(kDriverId)->SetState(6));
  core_->CommitLiveWrites();
  EXPECT_EQ(StoredDriverNode().live.state, 0);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("database or disk is full"), std::string::npos) << Reports()[0];
  EXPECT_NE(Reports()[0].find("written again later"), std::string::npos) << Reports()[0];

  OnTheFile("DROP TRIGGER refusal");
  EXPECT_TRUE(Eventually([&] { return StoredDriverNode().live.state == 6; }));
  EXPECT_TRUE(Eventually([&] { return Reports().size() == 2; }));
}

// Events the file refuses while nobody waits for them are lost; the report says how many.
TEST_F(LiveWritesTest, EventsLostOnTheirOwnAreCountedInTheReport) {
  OnTheFile(
      "CREATE TRIGGER refusal BEFORE INSERT ON events "
      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  Post(1);
  Post(2);
  core_->CommitLiveWrites();
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("2 events are lost"), std::string::npos) << Reports()[0];
  OnTheFile("DROP TRIGGER refusal");
  Post(3);
  core_->CommitLiveWrites();
  EXPECT_EQ(JournalCodes(), std::vector<LONG>{3});
}

}  // namespace
