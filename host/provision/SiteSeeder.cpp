#include "host/provision/SiteSeeder.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "common/com/Bstr.h"
#include "common/host/HostCall.h"
#include "common/host/NodeList.h"
#include "configurator/rubezh/reader/DevTypeCatalogue.h"
#include "configurator/rubezh/reader/ParamDocument.h"

namespace host::provision {

namespace {

using rubezh::TRubezhConfig;
using rubezh::TRubezhConfigList;

// The member lists of a driver node that name its three fixed sub-nodes.
constexpr LONG kDeviceList = 0;
constexpr LONG kZoneList = 1;
constexpr LONG kSettingsList = 3;
// The member list of a zone that holds its devices.
constexpr LONG kZoneMembers = 1;
// What create-child takes as the address of a node that has none yet.
constexpr LONG kNoAddress = -1;
constexpr std::size_t kMaxNameCharacters = 255;

std::vector<com::ComPtr<IBSubDevice>> Members(IBSubDevice& owner, LONG list) {
  com::ComPtr<IBSubDeviceList> members;
  CheckHost(owner.GetMembers(list, members.ReleaseAndGetAddressOf()), "IBSubDevice.GetMembers");
  return ListNodes(members.Get());
}

std::vector<com::ComPtr<IBSubDevice>> Children(IBSubDevice& node) {
  com::ComPtr<IBSubDeviceList> children;
  CheckHost(node.GetChildren(children.ReleaseAndGetAddressOf()), "IBSubDevice.GetChildren");
  return ListNodes(children.Get());
}

LONG IdOf(IBSubDevice& node) {
  LONG id = 0;
  CheckHost(node.GetId(&id), "IBSubDevice.GetId");
  return id;
}

void SetString(IBSubDevice& node, std::string_view name, std::string_view value) {
  com::ComPtr<IBParams> params;
  CheckHost(node.GetParams(params.ReleaseAndGetAddressOf()), "IBSubDevice.GetParams");
  CheckHost(params->SetString(com::Bstr(name).Get(), com::Bstr(value).Get()), "IBParams.SetString");
}

// The first `count` characters of UTF-8 text.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (startsCharacter && characters++ == count)
      return text.substr(0, i);
  }
  return text;
}

// The name a first import gives a record's node.
std::string ImportedName(const TRubezhConfig& record) {
  const std::string name = rubezh::GetParamValue(*record.Params, rubezh::kParamName);
  if (!name.empty())
    return std::string(FirstCharacters(name, kMaxNameCharacters));
  return rubezh::GetParamValue(*record.Params, rubezh::kParamTypeName);
}

bool IsEquipment(LONG kind) {
  return kind == rubezh::kKindDevice || kind == rubezh::kKindInput || kind == rubezh::kKindOutput;
}

// Devices, then inputs, then outputs, each by address, at every level: the order in which the
// import creates them.
void SortByKindAndAddress(TRubezhConfigList& records) {
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return a->Kind != b->Kind ? a->Kind < b->Kind : a->Address < b->Address;
  });
  for (auto& record : records)
    SortByKindAndAddress(record->Children);
}

std::string IndicatorsText(const TRubezhConfig& record) {
  std::string text;
  for (const auto& entry : record.IndicatorZones)
    text += entry + "\r\n";
  return text;
}

}  // namespace

SeedSummary SiteSeeder::Seed(TRubezhConfigList& devices, const TRubezhConfigList& zones,
                             const std::string& fileText, const ConnectionSettings& settings) {
  summary_ = {};
  deviceNodes_.clear();
  const auto settingsNode = MemberNode(kSettingsList);
  const auto deviceList = MemberNode(kDeviceList);
  const auto zoneList = MemberNode(kZoneList);
  if (!Children(*deviceList.Get()).empty() || !Children(*zoneList.Get()).empty()) {
    throw std::runtime_error(
        "driver node " + std::to_string(IdOf(driverNode_)) +
        " already holds devices or zones; seed provisions a fresh driver node");
  }

  PrepareListNode(*settingsNode.Get(), "Настройки", kSettingsKind);
  SetString(*settingsNode.Get(), "config", fileText);
  WriteConnectionSettings(*settingsNode.Get(), settings);
  PrepareListNode(*deviceList.Get(), "Приборы", rubezh::kKindList);
  PrepareListNode(*zoneList.Get(), "Зоны", rubezh::kKindList);
  summary_.settingsNode = IdOf(*settingsNode.Get());
  summary_.deviceListNode = IdOf(*deviceList.Get());
  summary_.zoneListNode = IdOf(*zoneList.Get());

  SortByKindAndAddress(devices);
  CreateItems(*deviceList.Get(), rubezh::kKindList, devices);
  for (const auto& zone : zones) {
    const auto node = CreateItem(*zoneList.Get(), rubezh::kKindZone, *zone);
    ++summary_.zones;
    AddZoneMembers(*node.Get(), *zone);
  }
  return summary_;
}

com::ComPtr<IBSubDevice> SiteSeeder::MemberNode(LONG list) {
  if (auto members = Members(driverNode_, list); !members.empty())
    return members.front();
  com::ComPtr<IBSubDevice> node;
  CheckHost(driverNode_.CreateChild(rubezh::kKindList, 0, node.ReleaseAndGetAddressOf()),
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
                             const TRubezhConfigList& records) {
  for (const auto& record : records) {
    const LONG kind = IsEquipment(record->Kind) ? record->Kind : parentKind;
    const auto node = CreateItem(parent, kind, *record);
    ++summary_.devices;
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
