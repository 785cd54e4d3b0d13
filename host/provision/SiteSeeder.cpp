/*
 * Builds a driver node's subtree from read configuration records. Seed finds or creates the three
 * list nodes and fills the settings node. It then creates the sorted device records recursively,
 * then the zones, remembering each device record's node so that a zone can enter the nodes made
 * from the records that named it. summary_ and the record-to-node map are per-call state, reset
 * when Seed starts. Every host call goes through CheckHost, so the first failing call throws and
 * the nodes made up to then stay in place.
 */
#include "host/provision/SiteSeeder.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "common/com/Bstr.h"
#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "common/text/Utf8.h"
#include "configurator/rubezh/reader/ParamDocument.h"

namespace host::provision {

namespace {

using rubezh::RubezhConfigList;
using rubezh::TRubezhConfig;

// The member lists of a driver node that name its three fixed sub-nodes.
constexpr LONG kDeviceList = 0;
constexpr LONG kZoneList = 1;
constexpr LONG kSettingsList = 3;
// The member list of a zone that holds its devices.
constexpr LONG kZoneMembers = 1;
// What create-child takes as the address of a node that has none yet.
constexpr LONG kNoAddress = -1;
constexpr std::size_t kMaxNameCharacters = 255;

void SetString(IBSubDevice& node, std::string_view name, std::string_view value) {
  WriteStringParam(*NodeParams(node).Get(), name, value);
}

// The name a first import gives a record's node.
std::string ImportedName(const TRubezhConfig& record) {
  const std::string name = rubezh::GetParamValue(*record.Params, rubezh::kParamName);
  // A non-empty name is cut to its first 255 characters; the type-name fallback is returned whole
  // and may itself be empty.
  if (!name.empty())
    return std::string(text::Utf8Left(name, kMaxNameCharacters));
  return rubezh::GetParamValue(*record.Params, rubezh::kParamTypeName);
}

bool IsEquipment(LONG kind) {
  return kind == node_kind::kDevice || kind == node_kind::kInput || kind == node_kind::kOutput;
}

// Devices, then inputs, then outputs, each by address, at every level: the order in which the
// import creates them.
void SortByKindAndAddress(RubezhConfigList& records) {
  // stable_sort keeps file order between records of equal kind and address. The recursion orders
  // each record's children the same way. Only the pointers move, so the record addresses used
  // later as map keys stay valid.
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return a->Kind != b->Kind ? a->Kind < b->Kind : a->Address < b->Address;
  });
  for (auto& record : records)
    SortByKindAndAddress(record->Children);
}

std::string IndicatorsText(const TRubezhConfig& record) {
  std::string text;
  // Every entry ends with CR LF, the last one included: entries "a" and "b" give "a\r\nb\r\n", and
  // no entries give an empty text.
  for (const auto& entry : record.IndicatorZones)
    text += entry + "\r\n";
  return text;
}

}  // namespace

SeedSummary SiteSeeder::Seed(RubezhConfigList& devices, const RubezhConfigList& zones,
                             const std::string& fileText, const ConnectionSettings& settings) {
  // Reset so that the summary and the record map cover only this call.
  summary_ = {};
  deviceNodes_.clear();
  const auto settingsNode = MemberNode(kSettingsList);
  const auto deviceList = MemberNode(kDeviceList);
  const auto zoneList = MemberNode(kZoneList);
  // The check runs after MemberNode, so a list node it has just created passes; only lists that
  // already hold children stop the seed.
  if (!NodeChildren(*deviceList.Get()).empty() || !NodeChildren(*zoneList.Get()).empty()) {
    throw std::runtime_error(
        "driver node " + std::to_string(NodeId(driverNode_)) +
        " already holds devices or zones; seed provisions a fresh driver node");
  }

  PrepareListNode(*settingsNode.Get(), "Настройки", node_kind::kDriverSettings);
  SetString(*settingsNode.Get(), "config", fileText);
  WriteConnectionSettings(*settingsNode.Get(), settings);
  PrepareListNode(*deviceList.Get(), "Приборы", node_kind::kList);
  PrepareListNode(*zoneList.Get(), "Зоны", node_kind::kList);
  summary_.settingsNode = NodeId(*settingsNode.Get());
  summary_.deviceListNode = NodeId(*deviceList.Get());
  summary_.zoneListNode = NodeId(*zoneList.Get());

  // Sorts the caller's list in place, hence the non-const reference; zones are created in the
  // order given.
  SortByKindAndAddress(devices);
  CreateItems(*deviceList.Get(), node_kind::kList, devices);
  for (const auto& zone : zones) {
    // Zones are counted apart from devices and are not entered in deviceNodes_. Their members are
    // added as each zone is made, which needs every device node to exist already, hence devices
    // first.
    const auto node = CreateItem(*zoneList.Get(), node_kind::kZone, *zone);
    ++summary_.zones;
    AddZoneMembers(*node.Get(), *zone);
  }
  return summary_;
}

com::ComPtr<IBSubDevice> SiteSeeder::MemberNode(LONG list) {
  // An existing first member is reused as it stands; otherwise a new list child is created at
  // address 0 and joined to list `list` of the driver node.
  if (auto members = NodeMembers(driverNode_, list); !members.empty())
    return members.front();
  com::ComPtr<IBSubDevice> node;
  CheckHost(driverNode_.CreateChild(node_kind::kList, 0, node.ReleaseAndGetAddressOf()),
            "IBSubDevice.CreateChild");
  CheckHost(node->JoinList(list, &driverNode_), "IBSubDevice.JoinList");
  return node;
}

void SiteSeeder::PrepareListNode(IBSubDevice& node, const char* name, LONG kind) {
  CheckHost(node.SetName(com::Bstr(name).Get()), "IBSubDevice.SetName");
  CheckHost(node.SetOperational(VARIANT_FALSE), "IBSubDevice.SetOperational");
  CheckHost(node.SetKind(kind), "IBSubDevice.SetKind");
}

void SiteSeeder::CreateItems(IBSubDevice& parent, LONG parentKind,
                             const RubezhConfigList& records) {
  for (const auto& record : records) {
    // A non-equipment record takes its parent's kind. At the top level that is node_kind::kList;
    // under a device node it becomes a device node, and its own non-equipment children inherit
    // that in turn.
    const LONG kind = IsEquipment(record->Kind) ? record->Kind : parentKind;
    const auto node = CreateItem(parent, kind, *record);
    ++summary_.devices;
    // Keyed by the record's address, the same pointer a zone's ZoneDevices holds.
    deviceNodes_.emplace(record.get(), node);
    CreateItems(*node.Get(), kind, record->Children);
  }
}

com::ComPtr<IBSubDevice> SiteSeeder::CreateItem(IBSubDevice& parent, LONG kind,
                                                const TRubezhConfig& record) {
  com::ComPtr<IBSubDevice> node;
  CheckHost(parent.CreateChild(kind, kNoAddress, node.ReleaseAndGetAddressOf()),
            "IBSubDevice.CreateChild");
  SetString(*node.Get(), "parameters", record.Params->ToXmlText());
  CheckHost(node->SetOperational(VARIANT_TRUE), "IBSubDevice.SetOperational");
  CheckHost(node->SetKind(kind), "IBSubDevice.SetKind");
  CheckHost(node->SetAddress(record.Address), "IBSubDevice.SetAddress");
  CheckHost(node->SetName(com::Bstr(ImportedName(record)).Get()), "IBSubDevice.SetName");
  SetString(*node.Get(), "indicators", IndicatorsText(record));
  return node;
}

void SiteSeeder::AddZoneMembers(IBSubDevice& zone, const TRubezhConfig& record) {
  // A device that names the zone twice is one member.
  std::unordered_set<const TRubezhConfig*> added;
  for (const TRubezhConfig* device : record.ZoneDevices) {
    // Non-equipment entries and repeats are skipped. So is a device with no node from this seed
    // (not among the records given), so every membership points to a node just made.
    if (!IsEquipment(device->Kind) || !added.insert(device).second)
      continue;
    const auto found = deviceNodes_.find(device);
    if (found == deviceNodes_.end())
      continue;
    CheckHost(zone.AddMember(kZoneMembers, found->second.Get()), "IBSubDevice.AddMember");
    ++summary_.memberships;
  }
}

}  // namespace host::provision
