#pragma once

#include <string>
#include <unordered_map>

#include "common/com/ComPtr.h"
#include "common/host/DeviceTree.h"
#include "configurator/rubezh/reader/RubezhConfig.h"
#include "host/provision/ConnectionSettings.h"

namespace host::provision {

// What one provisioning made.
struct SeedSummary {
  LONG settingsNode = 0;
  LONG deviceListNode = 0;
  LONG zoneListNode = 0;
  int devices = 0;  // device, input and output nodes, at every level
  int zones = 0;
  int memberships = 0;  // entries added to the zones' member list 1
};

// Provisions a Rubezh driver node from a read FireSec configuration in the shape the
// configurator's first import and save give it, through the host's own interfaces:
//  - the settings node (kind 26, "Настройки") as member 0 of the driver node's member list 3, with
//    "config" (the file's text), "ip", "portserver", "portclient" and "logging";
//  - the device list ("Приборы") and the zone list ("Зоны"), kind 43, as members 0 of lists 0
//    and 1; the three are created in that order, or reused when the lists already name them;
//  - below the device list the device records, sorted by kind then address at every level; below
//    the zone list the zones in file order (by number). Every item carries its "parameters"
//    document, its "indicators" (one entry per line, each ended by CR LF), its kind, its address as
//    read and the name a first import gives: the record's first "Название" (its first 255
//    characters), else its "Название типа устройства". A device of an undeclared type (kind 0)
//    keeps the kind of the node it is created under, as a new configurator item does;
//  - each zone's member list 1 holds the device, input and output nodes that declared membership
//    in it, in the order they declared it.
// Nothing is committed here: the caller stores the driver subtree.
//
// Zone members are the nodes created from the very records that declared membership, where the
// configurator searches the device list for the first node with the record's identifier; the two
// agree whenever identifiers are unique, and this one does not make a device without identifier a
// member of every zone that another such device joined.
//
// Used on one thread; the host objects it calls are thread-safe anyway.
class SiteSeeder {
 public:
  explicit SiteSeeder(IBSubDevice& driverNode) : driverNode_(driverNode) {}

  // Throws std::runtime_error when the driver node already holds devices or zones (seeding
  // provisions a fresh driver node), host::HostCallError when the host fails.
  SeedSummary Seed(rubezh::RubezhConfigList& devices, const rubezh::RubezhConfigList& zones,
                   const std::string& fileText, const ConnectionSettings& settings);

 private:
  // The first member of the driver node's member list `list`, or a new kind-43 child entered in
  // that list.
  com::ComPtr<IBSubDevice> MemberNode(LONG list);
  void PrepareListNode(IBSubDevice& node, const char* name, LONG kind);
  void CreateItems(IBSubDevice& parent, LONG parentKind, const rubezh::RubezhConfigList& records);
  com::ComPtr<IBSubDevice> CreateItem(IBSubDevice& parent, LONG kind,
                                      const rubezh::TRubezhConfig& record);
  void AddZoneMembers(IBSubDevice& zone, const rubezh::TRubezhConfig& record);

  IBSubDevice& driverNode_;
  SeedSummary summary_;
  // The node made from each device record, for the zone memberships.
  std::unordered_map<const rubezh::TRubezhConfig*, com::ComPtr<IBSubDevice>> deviceNodes_;
};

}  // namespace host::provision
