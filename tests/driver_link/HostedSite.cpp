/*
 * Test scaffolding for the link tests. CreateTestSite writes a host database with a root, a driver
 * node, its settings node, devices and zones. HostedDriver opens the real host core on that
 * database and attaches the device class and a TRubezhR3Int instance wired to a TSDKDataModule
 * link. Tests then call RefreshRegistry before Start, drive commands through Execute, read node
 * states, and watch journal entries through HostRecorder. Small helpers pick a free loopback port,
 * poll a condition, give short link timings and read a stored runtime value back.
 */
#include "tests/driver_link/HostedSite.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "configurator/rubezh/reader/ParamDocument.h"
#include "driver/product/DriverIdentity.h"
#include "host/storage/HostDatabase.h"
#include "host/storage/NodeRepository.h"

namespace pyravex::link_testing {
namespace {

// Settings and driver nodes carry the same kind value; the driver node is the one with the root as
// parent and driverType set.
constexpr LONG kDeviceKind = 5;
constexpr LONG kZoneKind = 13;
constexpr LONG kSettingsKind = 26;
constexpr LONG kDriverKind = 26;
constexpr LONG kZoneMemberList = 1;

// Only the identity, place and name are filled in; params, members and runtime values start empty
// for callers to add.
host::storage::StoredNode Node(LONG id, LONG parent, LONG kind, LONG address, std::string name) {
  host::storage::StoredNode node;
  node.id = id;
  node.config.parent = parent;
  node.config.kind = kind;
  node.config.address = address;
  node.config.name = std::move(name);
  return node;
}

// The uid is written in braces, so DeviceSpec.Uid is given without them.
std::string ParameterText(const DeviceSpec& device) {
  rubezh::TParamDocument document;
  document.Add(rubezh::kParamName, "Датчик " + device.ShortAddress, true);
  document.Add(rubezh::kParamGuid, "{" + device.Uid + "}", false);
  document.Add(rubezh::kParamTypeGuid, device.TypeGuid, false);
  document.Add(rubezh::kParamShortAddress, device.ShortAddress, true);
  return document.ToXmlText();
}

host::core::HostCoreOptions Options(const std::filesystem::path& database) {
  host::core::HostCoreOptions options;
  options.database = database;
  return options;
}

}  // namespace

int FreeTcpPort() {
  // Binding port 0 makes the kernel choose a free port, which getsockname reads back before the
  // socket is closed.
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(sock);
    throw std::runtime_error("no free port");
  }
  ::close(sock);
  return ntohs(address.sin_port);
}

// Polls every 2 ms. At the deadline it checks once more, so a condition that becomes true just
// then still counts.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return condition();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Short pauses keep tests fast, while the stop waits stay long enough for a worker or server to
// wind down.
LinkTiming FastTiming() {
  LinkTiming timing;
  timing.IdleRound = 20ms;
  timing.RetryPause = 20ms;
  timing.AnsweredPause = 1ms;
  timing.WorkerStopWait = 300ms;
  timing.WorkerForcedWait = 300ms;
  timing.ServerStopWait = 3000ms;
  return timing;
}

// ---- A host database for a test ----

TestSite CreateTestSite(const std::filesystem::path& file, const SiteSpec& layout) {
  // Node ids come from the repository, and every node is written in one StoreChanges call at the
  // end.
  host::storage::NodeRepository nodes(host::storage::HostDatabase::Create(file));
  TestSite site;
  site.Database = file;
  std::vector<host::storage::StoredNode> written;

  written.push_back(Node(host::storage::kRootId, host::storage::kNoParent, 0, -1, "Velantis"));
  site.DriverId = nodes.AllocateNodeId();
  auto driver = Node(site.DriverId, host::storage::kRootId, kDriverKind, -1, "Рубеж");
  driver.config.driverType = kDriverType;
  // LastMesID is stored as a runtime value only when the layout gives one, so otherwise the driver
  // starts with none.
  if (layout.LastMesID)
    driver.live.runtime.insert_or_assign("LastMesID",
                                         host::storage::ParamValue::Int(*layout.LastMesID));
  written.push_back(driver);

  site.SettingsId = nodes.AllocateNodeId();
  auto settings = Node(site.SettingsId, site.DriverId, kSettingsKind, -1, "Настройки");
  settings.config.params.insert_or_assign("ip", host::storage::ParamValue::String(layout.Ip));
  settings.config.params.insert_or_assign("portserver",
                                          host::storage::ParamValue::Int(layout.PortServer));
  settings.config.params.insert_or_assign("portclient",
                                          host::storage::ParamValue::Int(layout.PortClient));
  settings.config.params.insert_or_assign("logging",
                                          host::storage::ParamValue::Flag(layout.Logging));
  written.push_back(settings);

  for (const DeviceSpec& device : layout.Devices) {
    const LONG id = nodes.AllocateNodeId();
    // A negative Parent puts the device under the driver; otherwise it is an index into devices
    // already created. at() throws for a later or missing index, so parents must come first. In
    // StandardSite the fourth device (Parent 1) goes under the second device's node.
    const LONG parent = device.Parent < 0 ? site.DriverId : site.DeviceIds.at(device.Parent);
    auto node = Node(id, parent, kDeviceKind, -1, "Прибор " + device.ShortAddress);
    node.config.params.insert_or_assign("parameters",
                                        host::storage::ParamValue::String(ParameterText(device)));
    written.push_back(node);
    site.DeviceIds.push_back(id);
  }
  for (const ZoneSpec& zone : layout.Zones) {
    const LONG id = nodes.AllocateNodeId();
    auto node =
        Node(id, site.DriverId, kZoneKind, zone.Number, "Зона " + std::to_string(zone.Number));
    // Members are device indexes turned into node ids, so zone {7, {0, 1}} lists the first two
    // devices' ids.
    for (std::size_t member : zone.Members)
      node.config.members[kZoneMemberList].push_back(site.DeviceIds.at(member));
    written.push_back(node);
    site.ZoneIds.push_back(id);
  }
  nodes.StoreChanges({}, written);
  return site;
}

std::optional<LONG> StoredRuntimeInt(const std::filesystem::path& database, LONG nodeId,
                                     const std::string& name) {
  // Opens the database afresh on each call and scans every node. It gives nullopt both when the
  // node is missing and when the node has no value under that name.
  host::storage::NodeRepository nodes(host::storage::HostDatabase::Open(database));
  for (const host::storage::StoredNode& node : nodes.LoadAll()) {
    if (node.id != nodeId)
      continue;
    const auto found = node.live.runtime.find(name);
    if (found == node.live.runtime.end())
      return std::nullopt;
    return found->second.AsInt();
  }
  return std::nullopt;
}

SiteSpec StandardSite(LONG portServer, LONG portClient) {
  SiteSpec layout;
  layout.PortServer = portServer;
  layout.PortClient = portClient;
  // Three devices sit under the driver and one under the second device; the third has
  // kUnlistedType. Zone 7 holds the first two, and zone 12 holds the third.
  layout.Devices = {
      {"AAAA0000-0000-0000-0000-000000000001", kDetectorType, "0\\1"},
      {"AAAA0000-0000-0000-0000-000000000002", kDetectorType, "0\\2"},
      {"AAAA0000-0000-0000-0000-000000000003", kUnlistedType, "0\\3"},
      {"AAAA0000-0000-0000-0000-000000000004", kDetectorType, "0\\2\\1", 1},
  };
  layout.Zones = {{7, {0, 1}}, {12, {2}}};
  return layout;
}

// ---- What the host was told ----

HostRecorder::HostRecorder(host::core::HostCore& core)
    : subscription_(core.Subscribe([this](const host::core::HostChange& change) {
        // The callback can run on the host's thread while tests read, so every access to events_
        // and stateChanges_ takes this mutex. Changes other than journal entries and state changes
        // are ignored.
        std::lock_guard lock(mutex_);
        if (const auto* entry = std::get_if<host::storage::JournalEntry>(&change))
          events_.push_back(*entry);
        else if (std::holds_alternative<host::core::StateChanged>(change))
          ++stateChanges_;
      })) {}

std::vector<host::storage::JournalEntry> HostRecorder::Events() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so callers can use it after the lock is released.
  return events_;
}

std::size_t HostRecorder::CountEvents(LONG objectId, LONG code) const {
  std::lock_guard lock(mutex_);
  return std::count_if(events_.begin(), events_.end(), [&](const auto& entry) {
    return entry.objectId == objectId && entry.code == code;
  });
}

std::size_t HostRecorder::CountEventsWithCode(LONG code) const {
  std::lock_guard lock(mutex_);
  return std::count_if(events_.begin(), events_.end(),
                       [&](const auto& entry) { return entry.code == code; });
}

std::size_t HostRecorder::StateChanges() const {
  std::lock_guard lock(mutex_);
  return stateChanges_;
}

// ---- The instance hosted by the real host core ----

HostedDriver::HostedDriver(const TestSite& site, std::filesystem::path moduleFolder,
                           LinkTiming timing, Clock& clock)
    : core_(host::core::HostCore::Open(Options(site.Database))),
      recorder_(std::make_unique<HostRecorder>(*core_.Get())),
      link_(std::make_unique<TSDKDataModule>(timing, clock)) {
  // The class gets the core's identity before it is attached, and the instance is initialised with
  // the driver node's id before it is attached. Each host call goes through CheckHost.
  deviceClass_ = com::MakeCom<TPyravexClass>();
  host::CheckHost(deviceClass_->SetCore(core_->Identity()), "SetCore");
  core_->AttachDeviceClass(kDriverType, deviceClass_);
  instance_ = com::MakeCom<TRubezhR3Int>(link_.get(), std::move(moduleFolder));
  host::CheckHost(instance_->InitInstance(site.DriverId, 0, deviceClass_->Identity()),
                  "InitInstance");
  core_->AttachInstance(site.DriverId, com::ComPtr<IBCustomDeviceInst>(instance_.Get()));
}

HostedDriver::~HostedDriver() {
  // Teardown runs in reverse: stop the instance and drop the link, then end the instance, then
  // shut the core, then clear the class.
  instance_->Stop();
  // The link drops its reference to the instance with the server.
  link_.reset();
  instance_->DoneInstance();
  core_->Shutdown();
  deviceClass_->Clear();
}

void HostedDriver::RefreshRegistry() {
  com::ComPtr<IBObjectRegistry> registry;
  host::CheckHost(core_->GetObjectRegistry(registry.ReleaseAndGetAddressOf()), "GetObjectRegistry");
  host::CheckHost(registry->Refresh(kObjectRegistryKind), "Refresh");
  // Waits for the host thread to handle the refresh, then polls until the instance is active, and
  // waits on the host thread again so work queued by that activation has run. Failure throws
  // runtime_error, which the concurrency test reports per rebuild.
  if (!core_->WaitForHostThread(10s) || !Eventually([&] { return instance_->IsActive(); }))
    throw std::runtime_error("the instance did not become active");
  core_->WaitForHostThread(10s);
}

void HostedDriver::Start() {
  host::CheckHost(instance_->Start(), "Start");
}

void HostedDriver::Stop() {
  host::CheckHost(instance_->Stop(), "Stop");
}

LONG HostedDriver::State(LONG nodeId) {
  com::ComPtr<IBDeviceTree> tree = host::DeviceTreeOf(*core_.Get());
  const com::ComPtr<IBSubDevice> node = host::FindNode(*tree.Get(), nodeId);
  // A node id missing from the host's device tree throws rather than giving a state.
  if (!node)
    throw std::runtime_error("no node " + std::to_string(nodeId));
  return host::NodeState(*node.Get());
}

bool HostedDriver::Execute(LONG objectId, LONG code, const std::string& origin) {
  // Returns true only when the instance reports that it handled the command; the origin text is
  // passed as a BSTR.
  VARIANT_BOOL handled = VARIANT_FALSE;
  const com::Bstr originText(origin);
  host::CheckHost(instance_->ExecuteCommand(objectId, 0, code, 0, 0, originText.Get(), &handled),
                  "ExecuteCommand");
  return handled != VARIANT_FALSE;
}

}  // namespace pyravex::link_testing
