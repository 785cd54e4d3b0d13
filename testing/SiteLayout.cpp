/*
 * Builds a host database file from a SiteLayout for the driver's tests, reads one stored runtime
 * value back, caps how many events the journal takes, and supplies a standard four-device layout.
 * CreateSiteDatabase takes ids from the repository in a fixed order: the driver, its settings, the
 * devices, then the zones. It gathers every node into one list and stores them all in a single
 * StoreChanges call. The returned SiteDatabase maps layout indices to the ids they got.
 * StoredRuntimeInt and JournalTakesOnly each open an existing file on their own, so they work on a
 * database written earlier.
 */
#include "testing/SiteLayout.h"

#include <cstdio>

#include "common/host/NodeKinds.h"
#include "configurator/rubezh/reader/ParamDocument.h"
#include "driver/product/DriverIdentity.h"
#include "host/storage/HostDatabase.h"
#include "host/storage/NodeRepository.h"

namespace pyravex::testkit {
namespace {

namespace node_kind = host::node_kind;

// Member list 1 of a zone: its devices.
constexpr LONG kZoneMemberList = 1;

// Sets only the id, parent, kind, address and name; the callers add everything else (driver type,
// params, members) to the node it returns.
host::storage::StoredNode Node(LONG id, LONG parent, LONG kind, LONG address, std::string name) {
  host::storage::StoredNode node;
  node.id = id;
  node.config.parent = parent;
  node.config.kind = kind;
  node.config.address = address;
  node.config.name = std::move(name);
  return node;
}

// The XML parameter document kept on a device node: the name is "Датчик " plus the short address,
// and the Uid is wrapped in braces, so Uid "AAAA0000-0000-0000-0000-000000000001" is stored as
// "{AAAA0000-0000-0000-0000-000000000001}".
std::string ParameterText(const DeviceLayout& device) {
  rubezh::ParamDocument document;
  document.Add(rubezh::kParamName, "Датчик " + device.ShortAddress, true);
  document.Add(rubezh::kParamGuid, "{" + device.Uid + "}", false);
  document.Add(rubezh::kParamTypeGuid, device.TypeGuid, false);
  document.Add(rubezh::kParamShortAddress, device.ShortAddress, true);
  return document.ToXmlText();
}

}  // namespace

SiteDatabase CreateSiteDatabase(const std::filesystem::path& file, const SiteLayout& layout) {
  host::storage::NodeRepository nodes(host::storage::HostDatabase::Create(file));
  SiteDatabase site;
  site.File = file;
  std::vector<host::storage::StoredNode> written;

  // The root takes the fixed kRootId instead of an allocated id, and goes into the same list so
  // that the one StoreChanges call writes it too.
  written.push_back(Node(host::storage::kRootId, host::storage::kNoParent, 0, -1, "Velantis"));
  site.DriverId = nodes.AllocateNodeId();
  auto driver =
      Node(site.DriverId, host::storage::kRootId, node_kind::kDriverSettings, -1, "Рубеж");
  driver.config.driverType = kDriverType;
  // The runtime value is written only when the layout sets it; without it, StoredRuntimeInt for
  // "LastMesID" returns nullopt.
  if (layout.LastMesID)
    driver.live.runtime.insert_or_assign("LastMesID",
                                         host::storage::ParamValue::Int(*layout.LastMesID));
  written.push_back(driver);

  site.SettingsId = nodes.AllocateNodeId();
  auto settings = Node(site.SettingsId, site.DriverId, node_kind::kDriverSettings, -1, "Настройки");
  settings.config.params.insert_or_assign("ip", host::storage::ParamValue::String(layout.Ip));
  settings.config.params.insert_or_assign("portserver",
                                          host::storage::ParamValue::Int(layout.PortServer));
  settings.config.params.insert_or_assign("portclient",
                                          host::storage::ParamValue::Int(layout.PortClient));
  settings.config.params.insert_or_assign("logging",
                                          host::storage::ParamValue::Flag(layout.Logging));
  written.push_back(settings);

  for (const DeviceLayout& device : layout.Devices) {
    const LONG id = nodes.AllocateNodeId();
    // DeviceIds holds only the devices already written, so Parent must be the index of an earlier
    // device; a later or unknown index makes at() throw std::out_of_range before anything is
    // stored. In StandardSite, device 3 has Parent 1 and so hangs below the id of device 1.
    const LONG parent = device.Parent < 0 ? site.DriverId : site.DeviceIds.at(device.Parent);
    auto node = Node(id, parent, node_kind::kDevice, -1, "Прибор " + device.ShortAddress);
    node.config.params.insert_or_assign("parameters",
                                        host::storage::ParamValue::String(ParameterText(device)));
    written.push_back(node);
    site.DeviceIds.push_back(id);
  }
  for (const ZoneLayout& zone : layout.Zones) {
    const LONG id = nodes.AllocateNodeId();
    // The zone's number is its address and is part of its name: Number 7 gives "Зона 7".
    auto node = Node(id, site.DriverId, node_kind::kZone, zone.Number,
                     "Зона " + std::to_string(zone.Number));
    // Every device exists by now, so any member index below Devices.size() resolves, and a larger
    // one throws; a repeated index is listed twice.
    for (std::size_t member : zone.Members)
      node.config.members[kZoneMemberList].push_back(site.DeviceIds.at(member));
    written.push_back(node);
    site.ZoneIds.push_back(id);
  }
  // All nodes go in as one set of written nodes; the first and third sets are left empty.
  nodes.StoreChanges({}, written, {});
  return site;
}

// Loads every node and scans for the id. It returns nullopt when no node has that id, or when the
// node has no runtime entry of that name.
std::optional<LONG> StoredRuntimeInt(const std::filesystem::path& database, LONG nodeId,
                                     const std::string& name) {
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

// The old trigger is always dropped first, so calls never stack and nullopt simply lifts the
// limit.
void JournalTakesOnly(const std::filesystem::path& database, std::optional<int> entries) {
  host::storage::HostDatabase::Open(database)->Use([&](host::storage::Connection& connection) {
    connection.Execute("DROP TRIGGER IF EXISTS journal_full");
    if (!entries)
      return;
    // The limit counts from the rows already present: with 5 events and entries 2, the trigger
    // aborts inserts once the count reaches 7, so two more get in.
    auto count = connection.Prepare("SELECT count(*) FROM events");
    count.Step();
    // The SQLite RAISE(ABORT) fails the insert with the same message a full disk gives.
    connection.Execute(
        "CREATE TRIGGER journal_full BEFORE INSERT ON events WHEN (SELECT count(*) FROM events) "
        ">= " +
        std::to_string(count.Int(0) + *entries) +
        " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  });
}

// %012d zero-pads to twelve digits, so number 1 gives "AAAA0000-0000-0000-0000-000000000001". Any
// int fits in those twelve places, and the 40-byte buffer holds all 36 characters plus the
// terminator.
std::string NumberedDeviceUid(int number) {
  char uid[40];
  std::snprintf(uid, sizeof uid, "AAAA0000-0000-0000-0000-%012d", number);
  return uid;
}

SiteLayout StandardSite(LONG portServer, LONG portClient) {
  SiteLayout layout;
  layout.PortServer = portServer;
  layout.PortClient = portClient;
  layout.Devices = {
      {NumberedDeviceUid(1), kDetectorType, "0\\1"},
      {NumberedDeviceUid(2), kDetectorType, "0\\2"},
      {NumberedDeviceUid(3), kUnlistedType, "0\\3"},
      {NumberedDeviceUid(4), kDetectorType, "0\\2\\1", 1},
  };
  // Zone 7 takes devices 0 and 1, and zone 12 takes device 2; device 3 stays out of every zone.
  layout.Zones = {{7, {0, 1}}, {12, {2}}};
  return layout;
}

}  // namespace pyravex::testkit
