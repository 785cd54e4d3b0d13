// The driver against firesec-sim, the FireSec integration client stand-in, on loopback: the real
// instance hosted by the real host core, its site built from the simulator's own site.

#include <gtest/gtest.h>

#include "driver/protocol/HostStates.h"
#include "peer/DefaultSite.h"
#include "peer/FireSecPeer.h"
#include "testing/DiagnosticLogFolder.h"
#include "testing/Eventually.h"
#include "testing/Files.h"
#include "testing/FreePort.h"
#include "testing/HostedDriver.h"
#include "testing/SiteLayout.h"
#include "testing/TempFolder.h"

namespace pyravex {
namespace {

using namespace std::chrono_literals;
using namespace testkit;

// The host's tree for the simulator's site: every device below the driver node, every zone with
// its devices.
SiteLayout LayoutOf(const peer::Site& site, LONG portServer, LONG portClient) {
  SiteLayout layout;
  layout.PortServer = portServer;
  layout.PortClient = portClient;
  for (const peer::SiteDevice& device : site.Devices) {
    if (!device.Uid.empty())
      layout.Devices.push_back({device.Uid, device.TypeGuid, device.ShortAddress});
  }
  for (const peer::SiteZone& zone : site.Zones)
    layout.Zones.push_back({zone.Number, zone.Devices});
  return layout;
}

class FireSecSimTest : public ::testing::Test {
 protected:
  FireSecSimTest() : site_(peer::DefaultSite()) {
    layout_ = LayoutOf(site_, FreePort(), FreePort());
    database_ = CreateSiteDatabase(folder_.Path() / "host.db", layout_);
    driver_ = std::make_unique<HostedDriver>(database_, folder_.Path());
    driver_->RefreshRegistry();
  }

  // Starts the simulator on the driver's client port, pushing to its notification server, playing
  // `scenario` (times from the simulator's start).
  void StartSimulator(const std::string& scenario) {
    peer::PeerOptions options;
    options.Listen = {"127.0.0.1", static_cast<int>(layout_.PortClient)};
    options.PushTo = {"127.0.0.1", static_cast<int>(layout_.PortServer)};
    options.RecordFile = folder_.Path() / "received.txt";
    simulator_ = std::make_unique<peer::FireSecPeer>(site_, options, simulatorLog_);
    const peer::ParsedScenario parsed = peer::ParseScenario(scenario);
    ASSERT_TRUE(parsed.Errors.empty());
    simulator_->Play(std::make_unique<peer::ScenarioSource>(parsed.Steps, /*loop=*/false));
    simulator_->Start();
  }

  LONG DeviceAt(const std::string& shortAddress) const {
    return database_.DeviceIds.at(*site_.FindDevice(shortAddress));
  }
  LONG ZoneNumbered(int number) const { return database_.ZoneIds.at(*site_.FindZone(number)); }
  std::string Received() const { return ReadFile(folder_.Path() / "received.txt"); }

  DiagnosticLogFolder log_;
  TempFolder folder_;
  const peer::Site site_;
  SiteLayout layout_;
  SiteDatabase database_;
  std::unique_ptr<HostedDriver> driver_;
  peer::PeerLog simulatorLog_;
  std::unique_ptr<peer::FireSecPeer> simulator_;
};

TEST_F(FireSecSimTest, PushedStatesAndEventsReachTheHostAndGuardCommandsGoBack) {
  driver_->Start();
  StartSimulator(
      "0.3 state 0\\0 +Fire\n"
      "+0 event fire device=0\\0 zone=1\n");
  const LONG detector = DeviceAt("0\\0");
  const LONG fireZone = ZoneNumbered(1);
  ASSERT_TRUE(Eventually([&] {
    return driver_->Recorder().CountEvents(database_.DriverId, 1) == 1;
  })) << "the link comes up";
  ASSERT_TRUE(simulator_->WaitPlayed(10s));
  EXPECT_TRUE(Eventually([&] { return driver_->State(detector) == host_state::kAlarm; }))
      << "the pushed fire";
  EXPECT_TRUE(Eventually([&] { return driver_->State(fireZone) == host_state::kAlarm; }))
      << "its zone shows the highest state of its devices";
  const LONG newest = static_cast<LONG>(simulator_->Model().LastEventNumber());
  ASSERT_GT(newest, 0);
  EXPECT_TRUE(Eventually([&] {
    return StoredRuntimeInt(database_.File, database_.DriverId, "LastMesID") == newest;
  })) << "the pushed event's number is persisted in the host";

  // Arming: the guard zone is armed and its new state pushed; a fire zone refuses.
  const LONG guardZone = ZoneNumbered(3);
  driver_->Execute(guardZone, 4);
  driver_->Execute(fireZone, 4);
  EXPECT_TRUE(Eventually([&] { return driver_->State(guardZone) == host_state::kGuarded; }));
  EXPECT_TRUE(Eventually([&] { return driver_->Recorder().CountEvents(fireZone, 7) == 1; }))
      << "\"is not guard zone\" to a guard command";
  EXPECT_TRUE(Eventually([&] {
    const std::string received = Received();
    return received.find("Zone:Guard:Set:3\n") != std::string::npos &&
           received.find("Zone:Guard:Set:1\n") != std::string::npos;
  })) << Received();
  driver_->Stop();
  simulator_->Stop();
}

}  // namespace
}  // namespace pyravex
