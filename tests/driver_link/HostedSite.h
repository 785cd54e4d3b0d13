#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/com/ComPtr.h"
#include "common/com/Types.h"
#include "driver/core/TRubezhR3Int.h"
#include "driver/link/Clock.h"
#include "driver/link/LinkTiming.h"
#include "driver/link/TSDKDataModule.h"
#include "driver/product/TPyravexClass.h"
#include "host/core/HostCore.h"

// The driver as a host runs it, for the link's tests, benchmarks and fuzz target: a host database
// built for the occasion, the driver instance hosted by the real host core with the module's link
// installed, and a recorder of what the host was told. Free of any test framework.
namespace pyravex::link_testing {

using namespace std::chrono_literals;

// A TCP port that nothing listens on right now.
int FreeTcpPort();

// Polls `condition` until it holds or `timeout` has passed; its last answer.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

// Waits that keep the link's behaviour but not its tempo.
LinkTiming FastTiming();

// Type GUIDs with a type code in the driver's table, and one without.
inline constexpr const char* kDetectorType = "BB9D5B8A-471C-44DF-B000-EBA097B6059F";  // code 13
inline constexpr const char* kUnlistedType = "11111111-2222-3333-4444-555555555555";

// ---- A host database for a test ----

struct DeviceSpec {
  std::string Uid;
  std::string TypeGuid = kDetectorType;
  std::string ShortAddress;
  int Parent = -1;  // index of the parent device; -1: directly below the driver node
};

struct ZoneSpec {
  LONG Number = 0;
  std::vector<std::size_t> Members;  // device indices
};

struct SiteSpec {
  std::string Ip = "127.0.0.1";
  LONG PortServer = 0;
  LONG PortClient = 0;
  bool Logging = false;
  std::optional<LONG> LastMesID;
  std::vector<DeviceSpec> Devices;
  std::vector<ZoneSpec> Zones;
};

struct TestSite {
  std::filesystem::path Database;
  LONG DriverId = 0;
  LONG SettingsId = 0;
  std::vector<LONG> DeviceIds;  // in the order of SiteSpec::Devices
  std::vector<LONG> ZoneIds;    // in the order of SiteSpec::Zones
};

// Root (id 0), one driver node of type 268, its settings node, the devices (kind 5, with their
// parameter documents) and the zones (kind 13, address = number, member list 1 = their devices).
TestSite CreateTestSite(const std::filesystem::path& file, const SiteSpec& layout);

// The stored runtime integer of a node, read from the database file itself.
std::optional<LONG> StoredRuntimeInt(const std::filesystem::path& database, LONG nodeId,
                                     const std::string& name);

// Four devices: 0 and 1 of the detector type in zone 7, 2 of an unlisted type in zone 12, and 3,
// a detector below device 1 in no zone.
SiteSpec StandardSite(LONG portServer, LONG portClient);

// ---- What the host was told ----

class HostRecorder {
 public:
  explicit HostRecorder(host::core::HostCore& core);

  std::vector<host::storage::JournalEntry> Events() const;
  std::size_t CountEvents(LONG objectId, LONG code) const;
  std::size_t CountEventsWithCode(LONG code) const;
  std::size_t StateChanges() const;

 private:
  mutable std::mutex mutex_;
  std::vector<host::storage::JournalEntry> events_;  // guarded by mutex_
  std::size_t stateChanges_ = 0;                     // guarded by mutex_
  host::core::ChangeFeed::Subscription subscription_;
};

// ---- The instance hosted by the real host core ----

// Opens the host on the site's database, creates the driver's device class and one RubezhR3Int
// instance for the driver node on a TSDKDataModule of its own, and tears all of it down in the
// order a host would.
class HostedDriver {
 public:
  HostedDriver(const TestSite& site, std::filesystem::path moduleFolder,
               LinkTiming timing = FastTiming(), Clock& clock = SystemClock());
  ~HostedDriver();

  TRubezhR3Int& Instance() { return *instance_.Get(); }
  host::core::HostCore& Core() { return *core_.Get(); }
  TSDKDataModule& Link() { return *link_; }
  HostRecorder& Recorder() { return *recorder_; }

  // What the host does for a driver: a new registry handle (SetRegistryHandle, which restarts the
  // notification server), then RegistryDone. Waits until the instance is active.
  void RefreshRegistry();
  void Start();
  void Stop();

  LONG State(LONG nodeId);
  // Runs ExecuteCommand as the host would; Handled.
  bool Execute(LONG objectId, LONG code, const std::string& origin = {});

 private:
  com::ComPtr<host::core::HostCore> core_;
  std::unique_ptr<HostRecorder> recorder_;
  std::unique_ptr<TSDKDataModule> link_;
  com::ComPtr<TPyravexClass> deviceClass_;
  com::ComPtr<TRubezhR3Int> instance_;
};

}  // namespace pyravex::link_testing
