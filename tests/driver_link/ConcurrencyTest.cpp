// Notifications arriving on many connections at once while the host rebuilds the driver's
// registry over and over (each rebuild restarts the notification server) and the worker applies
// snapshots: nothing may be lost, torn or raced. Built into the normal suite and, with
// PYRAVEX_TSAN, under ThreadSanitizer (scripts/test.sh).

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "driver/protocol/HostStates.h"
#include "testing/DiagnosticLogFolder.h"
#include "testing/FreePort.h"
#include "testing/HostedDriver.h"
#include "testing/ScriptedPeer.h"
#include "testing/SiteLayout.h"
#include "testing/TempFolder.h"

namespace pyravex {
namespace {

using namespace std::chrono_literals;
using namespace testkit;

constexpr int kPosters = 4;
constexpr int kDevicesPerPoster = 6;
constexpr int kMinRoundsPerPoster = 10;
constexpr int kRebuilds = 12;
constexpr int kEventLists = 30;

// Posts `body` until the server takes it: a restart in between closes connections and refuses new
// ones for a moment, and after a link-up the driver refuses event lists until it has pulled the
// journal (this peer keeps none to answer the pull from, so it pushes the list again). The status
// of the answer that ended the attempts.
int PostUntilTaken(httplib::Client& client, const std::string& body) {
  for (int attempt = 0; attempt < 2000; ++attempt) {
    const httplib::Result result = client.Post("/", body, "text/xml");
    if (result && result->status != 500)
      return result->status;
    std::this_thread::sleep_for(5ms);
  }
  return -1;
}

TEST(ConcurrencyTest, NotificationsWhileTheHostRebuildsTheRegistryStayConsistent) {
  const DiagnosticLogFolder log;
  TempFolder folder;
  ScriptedPeer peer([](const std::string& command) {
    if (command == "DeviceRegistry")
      return PeerReply{200, kSiteDeviceRegistry};
    if (command == "States") {
      std::string snapshot = "<States>";
      for (int device = 0; device < kPosters * kDevicesPerPoster; ++device)
        snapshot += "<d name=\"" + std::to_string(device) + "\"><state id=\"130\"/></d>";
      return PeerReply{200, snapshot + "</States>"};
    }
    return StandardReply(command);
  });
  peer.Up();

  SiteLayout layout;
  layout.PortServer = FreePort();
  layout.PortClient = peer.Port();
  for (int device = 0; device < kPosters * kDevicesPerPoster; ++device)
    layout.Devices.push_back({NumberedDeviceUid(device), kDetectorType, std::to_string(device)});
  for (int poster = 0; poster < kPosters; ++poster) {
    ZoneLayout zone{100 + poster, {}};
    for (int i = 0; i < kDevicesPerPoster; ++i)
      zone.Members.push_back(poster * kDevicesPerPoster + i);
    layout.Zones.push_back(zone);
  }
  const SiteDatabase site = CreateSiteDatabase(folder.Path() / "host.db", layout);
  HostedDriver driver(site, folder.Path());
  driver.RefreshRegistry();
  driver.Instance().HandleReply(kSiteDeviceRegistry, "DeviceRegistry", false, site.DriverId);
  driver.Start();

  std::atomic<int> refused{0};
  std::atomic<bool> rebuilt{false};
  std::vector<std::thread> threads;
  // Each poster owns its devices and keeps changing their states for as long as the host rebuilds;
  // its last document sets a fire on every one of them (as the peer's snapshot also says).
  for (int poster = 0; poster < kPosters; ++poster) {
    threads.emplace_back([&, poster] {
      httplib::Client client("127.0.0.1", layout.PortServer);
      client.set_keep_alive(true);
      for (int round = 0;; ++round) {
        const bool last = round >= kMinRoundsPerPoster && rebuilt;
        std::string states = "<States>";
        for (int i = 0; i < kDevicesPerPoster; ++i) {
          states += "<state deviceUID=\"" + NumberedDeviceUid(poster * kDevicesPerPoster + i) +
                    "\" stateCode=\"" + (last || round % 2 ? "Fire" : "Failure") +
                    "\" add=\"1\" stateID=\"" + std::to_string(130 + round % 2) + "\"/>";
        }
        if (PostUntilTaken(client, states + "</States>") != 200)
          ++refused;
        if (last)
          break;
      }
    });
  }
  // The journal, pushed in order on its own connection.
  threads.emplace_back([&] {
    httplib::Client client("127.0.0.1", layout.PortServer);
    for (int list = 1; list <= kEventLists; ++list) {
      const std::string events = "<Events><event IDEvents=\"" + std::to_string(list) +
                                 "\" DT=\"05.03.2024 17:08:09\" EventRawData=\"38 00 00 00 00 04\""
                                 " IDDevices=\"" +
                                 NumberedDeviceUid(list % (kPosters * kDevicesPerPoster)) +
                                 "\"/></Events>";
      if (PostUntilTaken(client, events) != 200)
        ++refused;
    }
  });
  // The host hands out new registry handles meanwhile: reload, server restart, RegistryDone.
  threads.emplace_back([&] {
    for (int rebuild = 0; rebuild < kRebuilds; ++rebuild) {
      try {
        driver.RefreshRegistry();
      } catch (const std::exception& error) {
        ADD_FAILURE() << "rebuild " << rebuild << ": " << error.what();
      }
      std::this_thread::sleep_for(10ms);
    }
    rebuilt = true;
  });
  for (std::thread& thread : threads)
    thread.join();
  driver.Stop();

  EXPECT_EQ(refused.load(), 0) << "every notification was answered 200 in the end";
  for (std::size_t i = 0; i < site.DeviceIds.size(); ++i)
    EXPECT_EQ(driver.State(site.DeviceIds[i]), host_state::kAlarm)
        << "device " << i << ": its last state was fire";
  for (LONG zone : site.ZoneIds)
    EXPECT_EQ(driver.State(zone), host_state::kAlarm);
  EXPECT_EQ(driver.Instance().LastMesID(), kEventLists);
  EXPECT_EQ(StoredRuntimeInt(site.File, site.DriverId, "LastMesID"), kEventLists);
}

}  // namespace
}  // namespace pyravex
