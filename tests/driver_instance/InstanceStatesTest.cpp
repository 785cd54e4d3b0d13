/*
 * Drives an activated instance through the methods its worker and link call. These cover object
 * states and their zone roll-up, event posting, link up and down, and the replies to each command
 * kind. The effect is read back from host node states, the journal, the command queue and the
 * files in the Logs folder. The States fixture empties the queue after activation, so each test
 * sees only what it queues itself. LoadDefinitions feeds a DeviceRegistry reply whose four state
 * definitions the snapshot tests need before any States or ZoneStates reply changes a node. Reply
 * handling is chosen by the command text passed beside the reply.
 */
#include <gtest/gtest.h>

#include <thread>

#include "driver/protocol/AutomationDate.h"
#include "tests/driver_instance/InstanceFixture.h"

namespace pyravex::instance_testing {
namespace {

using Codes = std::vector<std::pair<LONG, LONG>>;

// An instance that the host has granted every device: active, with an empty queue.
class States : public InstanceTest {
 protected:
  // The refresh activates the instance, which queues States and ZoneStates. Clearing the queue
  // leaves each test only what it queues.
  void SetUp() override {
    InstanceTest::SetUp();
    ASSERT_EQ(createResult_, S_OK);
    RefreshRegistry();
    ASSERT_TRUE(instance_->IsActive());
    instance_->CommandQueue().Clear();
  }

  // A "DeviceRegistry" reply for the site's types: the detector type guards, TYPE-2 does not.
  void LoadDefinitions() {
    // Four definitions for two types. The detector type (device 1) has ids 1 OnGuard and 130 Fire,
    // the latter affecting children. TYPE-2 (devices 2 and 3) has 20 Fault and 21 Norm.
    instance_->HandleReply(
        std::string(R"(<DeviceRegistry><drv id=")") + kDetectorType +
            R"("><state id="1" code="OnGuard" class="OnGuard"/>)"
            R"(<state id="130" code="Fire" class="Fire" affectChildren="1"/></drv>)"
            R"(<drv id="TYPE-2"><state id="20" code="Fault" class="Malfunction"/>)"
            R"(<state id="21" code="Norm" class="Normal"/></drv></DeviceRegistry>)",
        "DeviceRegistry", false, driverId_);
    ASSERT_EQ(instance_->StateDefinitions()->Items().size(), 4u);
  }
};

// The zone takes the largest state number among its members' node states. Device 3 is preset so
// that the roll-up after device 1 changes has two members to compare.
TEST_F(States, SetObjectStateWritesTheNodeAndTheMaximumOfItsFirstZone) {
  SetStateOf(device3_, host_state::kMalfunction);
  // The marker shows later that zone 7 was never written.
  SetStateOf(zone7_, kStateNeverWritten);
  instance_->SetObjectState(Id(device1_), host_state::kAlarm, false);
  EXPECT_EQ(StateOf(device1_), host_state::kAlarm);
  EXPECT_EQ(StateOf(input1_), kStateNeverWritten) << "children only when asked";
  EXPECT_EQ(StateOf(zone3_), host_state::kMalfunction) << "zone 3 holds devices 1 (4) and 3 (5)";

  // Device 3 is in zones 3 and 7: only the first the host lists (zone 3) is recomputed.
  instance_->SetObjectState(Id(device3_), host_state::kNotGuarded, false);
  // Alarm on device 1 against not-guarded on device 3 gives alarm, so not-guarded is the lower
  // number.
  EXPECT_EQ(StateOf(zone3_), host_state::kAlarm);
  EXPECT_EQ(StateOf(zone7_), kStateNeverWritten);

  // Children too, each with its own first zone, then the node's own zone.
  instance_->SetObjectState(Id(device1_), host_state::kWarning, true);
  EXPECT_EQ(StateOf(device1_), host_state::kWarning);
  EXPECT_EQ(StateOf(input1_), host_state::kWarning);
  EXPECT_EQ(StateOf(zone3_), host_state::kWarning);

  // A negative state and an unknown node change nothing, not even the zone.
  SetStateOf(zone3_, 77);
  // A recompute would replace 77 with the members' maximum. That it stays shows none ran.
  instance_->SetObjectState(Id(device1_), host_state::kNone, false);
  // 987654 names no node in this site.
  instance_->SetObjectState(987654, host_state::kAlarm, false);
  EXPECT_EQ(StateOf(device1_), host_state::kWarning);
  EXPECT_EQ(StateOf(zone3_), 77);
}

TEST_F(States, PostEventSendsTheTimeAndResolvesObjectZeroToTheDriverNode) {
  // A time with a fraction of a day, passed through unchanged.
  const DATE time = 46368.27101273148;
  instance_->PostEvent(Id(device2_), 130, time);
  instance_->PostEvent(0, 3, time);
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].ObjectId, Id(device2_));
  EXPECT_EQ(events[0].Code, 130);
  EXPECT_DOUBLE_EQ(events[0].Time, time);
  EXPECT_EQ(events[1].ObjectId, driverId_);
  EXPECT_EQ(events[1].Code, 3);
}

TEST_F(States, MarkAllNoLinkSetsStateTwoOnEveryDeviceAndZone) {
  instance_->MarkAllNoLink();
  for (const auto* node : {&device1_, &device2_, &device3_, &zone3_, &zone7_})
    EXPECT_EQ(StateOf(*node), host_state::kNoLink);
  EXPECT_EQ(StateOf(input1_), kStateNeverWritten) << "no children";
}

// With a stored number, link up queues four requests in this order: the definitions, the last
// event id, then device states and zone states.
TEST_F(States, LinkUpPostsEventOneAndQueuesTheResynchronisation) {
  instance_->SetLastMesID(1400);
  const DATE before = NowAsAutomationDate();
  instance_->OnLinkChanged(true);
  EXPECT_EQ(EventCodes(), (Codes{{driverId_, 1}}));
  // Automation dates count days, so 1/86400 is one second of slack for the clock reading taken
  // before the call.
  EXPECT_GE(Events()[0].Time, before - 1.0 / 86400);
  EXPECT_EQ(Queue(), (std::vector<TCommand>{{"DeviceRegistry", 0, false},
                                            {"LastEventID", 0, false},
                                            {"States", driverId_, false},
                                            {"ZoneStates", driverId_, false}}));
  EXPECT_EQ(StoredLastMesID(), 1400);
}

// LastMesID is 0 in a fresh fixture, so LastEventID is left out and the rest keep their order.
TEST_F(States, LinkUpWithoutStoredEventNumberSkipsTheEventRequest) {
  instance_->OnLinkChanged(true);
  EXPECT_EQ(Queue(), (std::vector<TCommand>{{"DeviceRegistry", 0, false},
                                            {"States", driverId_, false},
                                            {"ZoneStates", driverId_, false}}));
}

TEST_F(States, LinkLossPostsEventTwoAndMarksEverythingUnlinked) {
  instance_->OnLinkChanged(false);
  EXPECT_EQ(EventCodes(), (Codes{{driverId_, 2}}));
  EXPECT_EQ(StateOf(device2_), host_state::kNoLink);
  EXPECT_EQ(StateOf(zone7_), host_state::kNoLink);
}

TEST_F(States, RepliesToCommandsThatExpectOk) {
  struct Case {
    const char* Description;
    const char* Reply;
    Codes Posted;
  };
  // Every case answers the zone-guard command for zone 7 with expectOk true, and any event is
  // posted against zone 7.
  const LONG zone = Id(zone7_);
  // "ok", "Pong", an empty reply and text ending in lowercase "send" post nothing. "is not guard
  // zone" posts 7. Anything else posts 5, including "command Send", because the match is case
  // sensitive, and anything under four characters.
  const Case cases[] = {
      {"ok", "ok", {}},
      {"not a guard zone", "is not guard zone", {{zone, 7}}},
      {"a keep-alive answer", "Pong", {}},
      {"a text ending in send", "command send", {}},
      {"exactly send", "send", {}},
      {"ending in Send", "command Send", {{zone, 5}}},
      {"an error", "error", {{zone, 5}}},
      {"shorter than four characters", "no", {{zone, 5}}},
      {"an empty reply is no reply", "", {}},
  };
  for (const Case& c : cases) {
    // Events are cleared per case, so each expectation sees only that case's posting.
    ClearEvents();
    instance_->HandleReply(c.Reply, "Zone:Guard:Set:7", true, zone);
    EXPECT_EQ(EventCodes(), c.Posted) << c.Description;
  }
  EXPECT_TRUE(Queue().empty());
}

TEST_F(States, RepliesToCommandsThatDoNotExpectOk) {
  const LONG device = Id(device1_);
  // Without expectOk, only "is not guard zone" posts (code 4), and only when a command text was
  // given.
  instance_->HandleReply("is not guard zone", "ResetFire", false, device);
  instance_->HandleReply("ok", "ResetFire", false, device);
  instance_->HandleReply("whatever", "ResetAlarm", false, device);
  instance_->HandleReply("is not guard zone", "", false, device);
  EXPECT_EQ(EventCodes(), (Codes{{device, 4}}));
}

TEST_F(States, LastEventIdReplyAsksForTheMissingEvents) {
  struct Case {
    const char* Description;
    LONG Stored;
    const char* Reply;
    std::vector<TCommand> Queued;
  };
  // Only a number greater than the stored one queues a pull from the stored number, as 1500 over
  // 1400 gives Events:1400:0. Text that is not wholly a number is dropped. The stored number
  // itself never changes on this reply.
  const Case cases[] = {
      {"nothing newer", 1500, "1500", {}},
      {"older", 1500, "1499", {}},
      {"newer", 1400, "1500", {{"Events:1400:0", 0, false}}},
      {"from nothing stored", 0, "3", {{"Events:0:0", 0, false}}},
      {"not a number is dropped", 1400, "many", {}},
      {"a number with text is dropped", 1400, "1500 events", {}},
  };
  for (const Case& c : cases) {
    instance_->CommandQueue().Clear();
    instance_->SetLastMesID(c.Stored);
    instance_->HandleReply(c.Reply, "LastEventID", false, 0);
    EXPECT_EQ(Queue(), c.Queued) << c.Description;
    EXPECT_EQ(instance_->LastMesID(), c.Stored) << c.Description;
    // The worker answers the pull, which lets the next one go.
    for (const TCommand& pull : Queue())
      instance_->HandleReply("<Events/>", pull.CommandText, false, 0);
  }
  EXPECT_NE(DiagnosticLog().find("TRubezhR3Int.HandleReply: Exception"), std::string::npos);

  // One pull at a time: two pulls from the same number would bring the same events twice.
  instance_->CommandQueue().Clear();
  instance_->SetLastMesID(1400);
  // 1501 arrives while the pull from 1400 is still unanswered, so nothing more is queued.
  instance_->HandleReply("1500", "LastEventID", false, 0);
  instance_->HandleReply("1501", "LastEventID", false, 0);
  EXPECT_EQ(Queue(), (std::vector<TCommand>{{"Events:1400:0", 0, false}}));
}

TEST_F(States, SnapshotsNeedStateDefinitions) {
  // Without definitions the snapshot is ignored entirely: no state is written and no reply file is
  // saved.
  instance_->HandleReply(R"(<States><d name="1\2"><state id="20"/></d></States>)", "States", false,
                         driverId_);
  EXPECT_EQ(StateOf(device2_), kStateNeverWritten);
  EXPECT_FALSE(std::filesystem::exists(LogsFolder() / "UpdateStates.xml"));
}

TEST_F(States, DeviceRegistryThenSnapshotsSetTheStates) {
  // With logging on, the definitions reply is saved as Meta.xml.
  LoadDefinitions();
  EXPECT_TRUE(std::filesystem::exists(LogsFolder() / "Meta.xml"));

  instance_->HandleReply(R"(<States><d name="1\2"><state id="20"/></d>)"
                         R"(<d name="1\1"><state id="130"/></d></States>)",
                         "States", false, driverId_);
  // Id 20 under TYPE-2 is Fault, whose class is Malfunction.
  EXPECT_EQ(StateOf(device2_), host_state::kMalfunction);
  EXPECT_EQ(StateOf(device3_), host_state::kGuarded) << "reset: its type has no OnGuard state";
  EXPECT_EQ(StateOf(device1_), host_state::kAlarm);
  EXPECT_EQ(StateOf(input1_), host_state::kAlarm) << "the Fire definition affects children";
  EXPECT_EQ(StateOf(zone3_), host_state::kGuarded) << "maximum of devices 1 (4) and 3 (34)";
  EXPECT_TRUE(std::filesystem::exists(LogsFolder() / "UpdateStates.xml"));

  // Zone snapshots name the zone by its address and give a state code; Fire maps to alarm.
  instance_->HandleReply(R"(<ZoneStates><z id="7"><stateClass stateCode="Fire"/></z></ZoneStates>)",
                         "ZoneStates", false, driverId_);
  EXPECT_EQ(StateOf(zone7_), host_state::kAlarm);
  EXPECT_TRUE(std::filesystem::exists(LogsFolder() / "UpdateZoneStates.xml"));

  // The reset: the guarded type starts at 1.
  instance_->HandleReply(R"(<States/>)", "States", false, driverId_);
  EXPECT_EQ(StateOf(device1_), host_state::kNotGuarded);
  EXPECT_EQ(StateOf(device2_), host_state::kGuarded);
}

TEST_F(States, AReplyThatIsNotXmlIsDroppedAndTheNextOneApplies) {
  LoadDefinitions();
  // Three broken replies, one of each kind. Only the broken definitions reply changes anything, by
  // emptying the definitions.
  instance_->HandleReply("<States><d name=", "States", false, driverId_);
  instance_->HandleReply("Internal error", "ZoneStates", false, driverId_);
  instance_->HandleReply("garbage", "DeviceRegistry", false, driverId_);
  EXPECT_TRUE(instance_->StateDefinitions()->IsEmpty()) << "rebuilt from nothing";
  EXPECT_NE(DiagnosticLog().find("Ошибка парсинга мета-данных. Код ошибки "), std::string::npos);

  // Reloading the definitions is enough for the next snapshot to apply.
  LoadDefinitions();
  instance_->HandleReply(R"(<States><d name="1\2"><state id="20"/></d></States>)", "States", false,
                         driverId_);
  EXPECT_EQ(StateOf(device2_), host_state::kMalfunction);
}

TEST_F(States, InactiveInstanceAppliesNoSnapshot) {
  LoadDefinitions();
  // A grant of 0 for the current handle falls short of the three devices, so the instance turns
  // inactive and marks them unlinked.
  EXPECT_EQ(instance_->RegistryDone(2, 0), S_OK);  // the handle of the refresh in SetUp
  ASSERT_FALSE(instance_->IsActive());
  // Removed so that its absence afterwards speaks for this reply alone.
  std::filesystem::remove(LogsFolder() / "UpdateStates.xml");
  instance_->HandleReply(R"(<States><d name="1\2"><state id="20"/></d></States>)", "States", false,
                         driverId_);
  EXPECT_EQ(StateOf(device2_), host_state::kNoLink);
  EXPECT_FALSE(std::filesystem::exists(LogsFolder() / "UpdateStates.xml"));
}

TEST_F(States, PulledEventListsAreSavedAndParsedAndTheirNumbersTakenOver) {
  instance_->SetLastMesID(1400);
  const std::string device1 = R"( DT="05.03.2024 17:08:09" EventRawData="38 00 00 00 00 04" )"
                              R"(IDDevices="UID-1"/>)";
  instance_->HandleReply(R"(<Events><event IDEvents="1401")" + device1 +
                             R"(<event IDEvents="1402")" + device1 + "</Events>",
                         "Events:1400:0", false, 0);
  EXPECT_EQ(EventCodes(), (Codes{{Id(device1_), 0x3804000D}, {Id(device1_), 0x3804000D}}))
      << "both events, with the detector's type code";
  // LastMesID takes the highest IDEvents in the list, 1402.
  EXPECT_EQ(instance_->LastMesID(), 1402) << "so that the next pull does not bring them again";
  // The list is saved as UnBufferize.xml, whether logging is on or not, as StatesWithoutLogging
  // also shows.
  EXPECT_NE(testkit::ReadFile(LogsFolder() / "UnBufferize.xml").find("IDEvents=\"1402\""),
            std::string::npos);

  // A reply that does not start with "<" is not an event list: no file, no parse.
  std::filesystem::remove(LogsFolder() / "UnBufferize.xml");
  ClearEvents();
  // The leading space keeps this reply from being taken as an event list. The cut-off "<Events"
  // that follows leaves no file or event either.
  instance_->HandleReply(" <Events><event IDEvents=\"1403\"" + device1 + "</Events>",
                         "Events:1400:0", false, 0);
  instance_->HandleReply("<Events", "Events:1400:0", false, 0);
  EXPECT_FALSE(std::filesystem::exists(LogsFolder() / "UnBufferize.xml"));
  EXPECT_TRUE(Events().empty());
}

TEST_F(States, TheRepliesAndTheEventListAreNeverWrittenThroughALinkPlantedAtTheirNames) {
  testkit::TempFolder elsewhere;
  const char* const names[] = {"Meta.xml", "UpdateStates.xml", "UpdateZoneStates.xml",
                               "UnBufferize.xml"};
  // Each file name is first replaced by a symbolic link to a file elsewhere that holds "precious".
  for (const char* name : names) {
    testkit::WriteFile(elsewhere / name, "precious");
    std::filesystem::remove(LogsFolder() / name);
    std::filesystem::create_symlink(elsewhere / name, LogsFolder() / name);
  }
  LoadDefinitions();
  instance_->HandleReply(R"(<States/>)", "States", false, driverId_);
  instance_->HandleReply(R"(<ZoneStates/>)", "ZoneStates", false, driverId_);
  instance_->HandleReply(R"(<Events/>)", "Events:1:0", false, 0);
  // The targets keep their content. Since symlink_status does not follow links, each name being a
  // regular file shows the writes replaced the links instead of writing through them.
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testkit::ReadFile(elsewhere / name), "precious");
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(LogsFolder() / name)));
  }
}

class StatesWithoutLogging : public States {
  bool Logging() override { return false; }
};

// With logging off the replies are not saved, but the pulled event list still is.
TEST_F(StatesWithoutLogging, OnlyThePulledEventListIsSaved) {
  LoadDefinitions();
  instance_->HandleReply(R"(<States/>)", "States", false, driverId_);
  instance_->HandleReply(R"(<ZoneStates/>)", "ZoneStates", false, driverId_);
  instance_->HandleReply(R"(<Events/>)", "Events:1:0", false, 0);
  EXPECT_FALSE(std::filesystem::exists(LogsFolder() / "Meta.xml"));
  EXPECT_FALSE(std::filesystem::exists(LogsFolder() / "UpdateStates.xml"));
  EXPECT_FALSE(std::filesystem::exists(LogsFolder() / "UpdateZoneStates.xml"));
  EXPECT_TRUE(std::filesystem::exists(LogsFolder() / "UnBufferize.xml"));
}

// Notification threads and the worker read the tables while the host rebuilds them.
TEST_F(States, ReadersNeverSeeAHalfBuiltRegistry) {
  // Three readers take registry snapshots in a loop while this thread rebuilds the registry 30
  // times, each time with a fresh handle followed by a snapshot reply. Every snapshot must show
  // the whole site: three devices, two zones, UID-3 and zone "7".
  LoadDefinitions();
  std::atomic<bool> done{false};
  std::atomic<int> inconsistent{0};
  std::atomic<long> reads{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!done) {
        // Each reader makes all its checks on the one snapshot it took.
        const auto registry = instance_->Registry();
        const std::size_t devices = registry->DeviceItems().size();
        const bool whole = devices == 3 && registry->ZoneItems().size() == 2 &&
                           registry->FindDevice("UID-3") && registry->FindZone("7");
        if (!whole)
          ++inconsistent;
        ++reads;
      }
    });
  }
  com::ComPtr<IBObjectRegistry> objectRegistry;
  host::CheckHost(core_->GetObjectRegistry(objectRegistry.ReleaseAndGetAddressOf()), "registry");
  for (int i = 0; i < 30; ++i) {
    LONG handle = 0;
    host::CheckHost(objectRegistry->Open(64, driverId_, &handle), "Open");
    EXPECT_EQ(instance_->SetRegistryHandle(handle), S_OK);
    instance_->HandleReply(R"(<States><d name="1\2"><state id="20"/></d></States>)", "States",
                           false, driverId_);
  }
  done = true;
  for (std::thread& reader : readers)
    reader.join();
  // A positive read count shows the readers ran during the rebuilds, so zero inconsistencies
  // carries weight.
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(inconsistent.load(), 0);
}

}  // namespace
}  // namespace pyravex::instance_testing
