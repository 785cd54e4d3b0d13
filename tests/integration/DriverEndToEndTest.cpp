// The driver doing its main job, end to end: velantis-host finds libpyravex.so through the
// drivers' category, runs it on a database the configurator imported a site into, and firesec-sim
// on loopback answers its commands and pushes states and events.

#include <signal.h>

#include <algorithm>
#include <set>

#include "common/host/NodeKinds.h"
#include "host/run/DriverUpdates.h"
#include "host/storage/HostDatabase.h"
#include "testing/Eventually.h"
#include "testing/Files.h"
#include "testing/FreePort.h"
#include "tests/integration/HostedDriverTest.h"

namespace {

using namespace std::chrono_literals;
using pyravex::testkit::Eventually;

constexpr auto kPatience = 30s;
constexpr LONG kLinkUp = 1;
constexpr LONG kLinkLost = 2;
constexpr LONG kNoLink = 2;
constexpr LONG kNotGuardZone = 7;
// The sample site's guard zone and one of its fire zones.
constexpr LONG kGuardZone = 3;
constexpr LONG kFireZone = 1;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(HostedDriverTest, StatesAndEventsArriveInTheJournalAndTheLiveViewMissesNone) {
  StartPeer({"--rate", "20", "--seed", "7"});
  StartHost();
  ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();
  EXPECT_TRUE(Contains(Host().Output(), "driver 268: database updates 0 (script of"))
      << Host().Output();

  ASSERT_TRUE(Eventually([&] { return HasEvent(kDriverId, kLinkUp); }, kPatience))
      << "the link never came up\n"
      << Host().Output() << Host().Errors();
  const auto equipment = EquipmentIds();
  ASSERT_TRUE(Eventually(
      [&] {
        const auto nodes = ReadNodes();
        return std::all_of(equipment.begin(), equipment.end(),
                           [&](LONG id) { return nodes.at(id).live.state != 0; });
      },
      kPatience))
      << "not every device got a state from the snapshot";
  // Pushed activity: events on devices or zones, not only the driver's own link events.
  ASSERT_TRUE(Eventually(
      [&] {
        const auto journal = Journal();
        return std::count_if(journal.begin(), journal.end(),
                             [](const auto& entry) { return entry.objectId != kDriverId; }) >= 3;
      },
      kPatience))
      << "no pushed event reached the journal\n"
      << Host().Output();

  ASSERT_EQ(StopHost(SIGINT), 0) << Host().Errors();
  const std::string view = Host().Output();
  EXPECT_TRUE(Contains(view, "  state  ")) << view;
  for (const auto& entry : Journal()) {
    EXPECT_TRUE(Contains(view, "  event  #" + std::to_string(entry.id) + "  " +
                                   std::to_string(entry.objectId) + " \""))
        << "event " << entry.id << " is missing from the live view";
  }
  EXPECT_TRUE(Contains(view, "stopped")) << view;
  const auto events = HostCommand({"events", "--db", Database().string(), "--json"});
  EXPECT_TRUE(Contains(events.out, R"("objectId":1,"objectName":"Рубеж","code":1)")) << events.out;

  // The driver's update script ran on the host database once, and is recorded as installed.
  const auto database = host::storage::HostDatabase::Open(Database());
  EXPECT_EQ(host::run::InstalledUpdateVersion(*database, 268), "0");
  const bool applied = database->Use([](host::storage::Connection& connection) {
    auto select = connection.Prepare("SELECT COUNT(*) FROM rubezh_demo_update");
    return select.Step() && select.Int(0) == 1;
  });
  EXPECT_TRUE(applied);
}

TEST_F(HostedDriverTest, AnOperatorsArmCommandReachesThePeer) {
  StartPeer();
  StartHost();
  ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();
  ASSERT_TRUE(Eventually([&] { return HasEvent(kDriverId, kLinkUp); }, kPatience));
  const LONG guardZone = NodeAt(host::node_kind::kZone, kGuardZone);
  const LONG fireZone = NodeAt(host::node_kind::kZone, kFireZone);
  ASSERT_NE(guardZone, 0);
  ASSERT_NE(fireZone, 0);

  const auto arm = HostCommand({"command", "--db", Database().string(), "--object",
                                std::to_string(guardZone), "--code", "4"});
  ASSERT_EQ(arm.exitCode, 0) << arm.err;
  EXPECT_TRUE(Contains(arm.out, "handled=false")) << arm.out;
  EXPECT_TRUE(Eventually(
      [&] { return WasRecorded("Zone:Guard:Set:" + std::to_string(kGuardZone)); }, kPatience))
      << "the peer never got the arm command";

  // Arming a fire zone: the peer answers "is not guard zone", the driver posts event 7 on it.
  const auto refused = HostCommand({"command", "--db", Database().string(), "--object",
                                    std::to_string(fireZone), "--code", "4"});
  ASSERT_EQ(refused.exitCode, 0) << refused.err;
  EXPECT_TRUE(Eventually([&] { return HasEvent(fireZone, kNotGuardZone); }, kPatience));

  // Commands the host cannot deliver are refused with the reason.
  struct Case {
    const char* description;
    std::vector<std::string> arguments;
    const char* error;
  };
  const std::vector<Case> cases{
      {"an object that does not exist", {"--object", "99999", "--code", "4"}, "does not exist"},
      {"the root, which belongs to no driver",
       {"--object", "0", "--code", "4"},
       "belongs to no driver"},
      {"a relay for a node of this host's station",
       {"--object", std::to_string(guardZone), "--code", "2", "--relay"},
       "no network relay serves"},
  };
  for (const auto& test : cases) {
    std::vector<std::string> arguments{"command", "--db", Database().string()};
    arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
    const auto run = HostCommand(arguments);
    EXPECT_EQ(run.exitCode, 1) << test.description;
    EXPECT_TRUE(Contains(run.err, test.error)) << test.description << ": " << run.err;
  }
  EXPECT_EQ(StopHost(SIGINT), 0);
}

TEST_F(HostedDriverTest, AResetThroughTheRelayTravelsTheNetworkToThePeer) {
  // A device whose commands are relayed to station 5: this host creates a relay for it.
  const auto equipment = EquipmentIds();
  ASSERT_FALSE(equipment.empty());
  const LONG device = equipment.back();
  const auto station = HostCommand({"set-station", "--db", Database().string(), "--node",
                                    std::to_string(device), "--station", "5"});
  ASSERT_EQ(station.exitCode, 0) << station.err;

  StartPeer();
  StartHost();
  ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();
  EXPECT_TRUE(Contains(Host().Output(), "network relay for station 5")) << Host().Output();
  ASSERT_TRUE(Eventually([&] { return HasEvent(kDriverId, kLinkUp); }, kPatience));
  ASSERT_FALSE(WasRecorded("ResetFire"));

  // Relay code 2 sends "2<id>" to every station; this host's device class hands it to its
  // instance's ReceiveNetString, which queues "ResetFire".
  const auto reset = HostCommand({"command", "--db", Database().string(), "--object",
                                  std::to_string(device), "--code", "2", "--relay"});
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_TRUE(Contains(reset.out, "routed to the relay")) << reset.out;
  EXPECT_TRUE(Eventually([&] { return WasRecorded("ResetFire"); }, kPatience))
      << "the peer never got the reset";
  EXPECT_TRUE(
      Eventually([&] { return Contains(Host().Output(), "through the relay"); }, kPatience));
  EXPECT_EQ(StopHost(SIGTERM), 0);
}

TEST_F(HostedDriverTest, ADriverNodeOfAnotherStationGetsARelayAndNoInstance) {
  ASSERT_EQ(HostCommand({"set-station", "--db", Database().string(), "--node",
                         std::to_string(kDriverId), "--station", "3"})
                .exitCode,
            0);
  StartHost();
  ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();
  const std::string view = Host().Output();
  EXPECT_TRUE(Contains(view, "belongs to station 3: no instance here")) << view;
  EXPECT_TRUE(Contains(view, "network relay for station 3")) << view;
  EXPECT_FALSE(Contains(view, "instance of")) << view;

  const LONG zone = NodeAt(host::node_kind::kZone, kGuardZone);
  const auto direct = HostCommand(
      {"command", "--db", Database().string(), "--object", std::to_string(zone), "--code", "4"});
  EXPECT_EQ(direct.exitCode, 1);
  EXPECT_TRUE(Contains(direct.err, "no driver instance runs here")) << direct.err;
  const auto relayed = HostCommand({"command", "--db", Database().string(), "--object",
                                    std::to_string(zone), "--code", "4", "--relay"});
  EXPECT_EQ(relayed.exitCode, 0) << relayed.err;
  EXPECT_EQ(StopHost(SIGTERM), 0);
}

TEST_F(HostedDriverTest, LosingThePeerMarksEverythingAndItsReturnRefreshesTheStates) {
  StartPeer();
  StartHost();
  ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();
  ASSERT_TRUE(Eventually([&] { return HasEvent(kDriverId, kLinkUp); }, kPatience));
  auto objects = EquipmentIds();
  const auto zones = ZoneIds();
  objects.insert(objects.end(), zones.begin(), zones.end());
  const auto allAre = [&](auto condition) {
    const auto nodes = ReadNodes();
    return std::all_of(objects.begin(), objects.end(),
                       [&](LONG id) { return condition(nodes.at(id).live.state); });
  };
  ASSERT_TRUE(Eventually([&] { return allAre([](LONG state) { return state != 0; }); }, kPatience));

  const auto beforeLoss = LastEventId();
  KillPeer();
  ASSERT_TRUE(Eventually([&] { return HasEvent(kDriverId, kLinkLost, beforeLoss); }, kPatience))
      << Host().Output();
  EXPECT_TRUE(
      Eventually([&] { return allAre([](LONG state) { return state == kNoLink; }); }, kPatience))
      << "not every device and zone shows state 2";

  // Back: the resynchronisation asks for fresh snapshots and every device gets its state again.
  // Zones have no reset pass: one that the zone snapshot leaves out (or gives a quiet class) and
  // that is no device's first zone keeps state 2 until something changes it.
  const auto beforeReturn = LastEventId();
  StartPeer({}, "commands-again.log");
  ASSERT_TRUE(Eventually([&] { return HasEvent(kDriverId, kLinkUp, beforeReturn); }, kPatience))
      << Host().Output();
  const auto equipment = EquipmentIds();
  EXPECT_TRUE(Eventually(
      [&] {
        const auto nodes = ReadNodes();
        return std::none_of(equipment.begin(), equipment.end(),
                            [&](LONG id) { return nodes.at(id).live.state == kNoLink; });
      },
      kPatience))
      << "some device kept state 2";
  EXPECT_TRUE(
      Eventually([&] { return !allAre([](LONG state) { return state == kNoLink; }); }, kPatience));
  EXPECT_TRUE(WasRecorded("States", "commands-again.log"));
  EXPECT_TRUE(
      Eventually([&] { return WasRecorded("ZoneStates", "commands-again.log"); }, kPatience));
  EXPECT_EQ(StopHost(SIGTERM), 0);
}

TEST_F(HostedDriverTest, StoppingAndRestartingTheHostKeepsLastMesID) {
  StartPeer({"--rate", "20", "--seed", "11"});
  StartHost();
  ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();
  ASSERT_TRUE(Eventually([&] { return LastMesId() > 0; }, kPatience))
      << "no pushed event was taken over\n"
      << Host().Output();
  ASSERT_EQ(StopHost(SIGTERM), 0) << Host().Errors();
  const auto kept = LastMesId();
  ASSERT_GT(kept, 0);

  // A quiet peer from here on, so that nothing but the kept number can change it: the restarted
  // driver asks for the last event number only because it read a number above 0, and writes back
  // what it read at the end of its resynchronisation and when it is done.
  KillPeer();
  StartPeer({}, "commands-again.log");
  StartHost();
  ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();
  EXPECT_TRUE(
      Eventually([&] { return WasRecorded("LastEventID", "commands-again.log"); }, kPatience))
      << "the restarted driver did not ask for the last event number";
  EXPECT_TRUE(
      Eventually([&] { return WasRecorded("ZoneStates", "commands-again.log"); }, kPatience));
  EXPECT_EQ(StopHost(SIGTERM), 0);
  EXPECT_EQ(LastMesId(), kept);
}

TEST_F(HostedDriverTest, AnImportWhileTheHostRunsReachesTheRunningDriver) {
  // The site gets one more detector; firesec-sim already serves it.
  std::string site = pyravex::testkit::ReadFile(SAMPLE_SITE);
  const std::string detector = "<dev drv=\"3\" addr=\"1\"";
  const auto at = site.find(detector);
  ASSERT_NE(at, std::string::npos);
  site.insert(at,
              "<dev drv=\"3\" addr=\"40\" name=\"New detector\" "
              "guid=\"{B0000000-0000-0000-0000-000000000040}\"/>\n        ");
  const auto grown = folder_ / "grown.fsc";
  pyravex::testkit::WriteFile(grown, site);
  peerSite_ = grown.string();
  StartPeer();
  StartHost();
  ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();
  ASSERT_TRUE(Eventually([&] { return HasEvent(kDriverId, kLinkUp); }, kPatience))
      << Host().Output() << Host().Errors();
  const auto before = EquipmentIds();

  const auto imported = HostCommand({"import", "--db", Database().string(), grown.string()});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_TRUE(Contains(imported.out, "created 1")) << imported.out;
  const LONG added = NodeAt(host::node_kind::kInput, 40) ? NodeAt(host::node_kind::kInput, 40)
                                                         : NodeAt(host::node_kind::kDevice, 40);
  ASSERT_NE(added, 0) << "the import committed the new detector";
  EXPECT_EQ(EquipmentIds().size(), before.size() + 1);
  EXPECT_TRUE(Eventually(
      [&] { return Contains(Host().Output(), "config driver type 268 was reconfigured"); },
      kPatience))
      << Host().Output();

  // The driver took the new tree: asked for the states, it gives the new detector one.
  const auto refresh =
      HostCommand({"command", "--db", Database().string(), "--object", "1", "--code", "99"});
  ASSERT_EQ(refresh.exitCode, 0) << refresh.err;
  EXPECT_TRUE(Eventually([&] { return State(added) != 0; }, kPatience))
      << Host().Output() << Host().Errors();
}

TEST_F(HostedDriverTest, HostsMayShareNeitherADatabaseNorANotificationPort) {
  StartPeer();
  StartHost();
  ASSERT_TRUE(WaitForHostRunning()) << Host().Errors();

  const auto sameDatabase = HostCommand({"run", "--db", Database().string(), "--for", "5"});
  EXPECT_EQ(sameDatabase.exitCode, 1);
  EXPECT_TRUE(Contains(sameDatabase.err, "already running")) << sameDatabase.err;

  // A second site whose driver has the same notification port.
  const auto other = (folder_ / "other.db").string();
  ASSERT_EQ(HostCommand({"init", "--db", other}).exitCode, 0);
  ImportSite(other, SAMPLE_SITE, portServer_, pyravex::testkit::FreePort());
  const auto samePort = HostCommand({"run", "--db", other, "--for", "5"});
  EXPECT_EQ(samePort.exitCode, 1);
  EXPECT_TRUE(Contains(
      samePort.err, "cannot listen for notifications on its port " + std::to_string(portServer_)))
      << samePort.err;

  // The first host goes on undisturbed, and stops at the end of its run time by itself.
  EXPECT_TRUE(Host().IsRunning());
  StopHost(SIGTERM);
  StartHost({"--for", "2"});
  EXPECT_EQ(Host().Wait(30s), 0) << Host().Errors();
  EXPECT_TRUE(Contains(Host().Output(), "stopping: the run time is up"));
}

// Once its instances are done, nothing holds the driver module: the host unloads it and ends by
// returning from its main rather than cutting the process short.
TEST_F(HostedDriverTest, AtTheEndOfARunTheDriverModuleIsUnloaded) {
  StartPeer();
  StartHost({"--for", "2"});
  EXPECT_EQ(Host().Wait(30s), 0) << Host().Errors();
  EXPECT_TRUE(Contains(Host().Output(), "every plug-in module unloaded"))
      << Host().Output() << Host().Errors();
  EXPECT_FALSE(Contains(Host().Errors(), "stays loaded")) << Host().Errors();
}

}  // namespace
