#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/com/Types.h"

// A host database laid out for the driver's tests, benchmarks and fuzz target: one driver node of
// type 268 with its settings, devices and zones. Free of any test framework.
namespace pyravex::testkit {

// Type GUIDs with a type code in the driver's table, and one without.
inline constexpr const char* kDetectorType = "BB9D5B8A-471C-44DF-B000-EBA097B6059F";  // code 13
inline constexpr const char* kUnlistedType = "11111111-2222-3333-4444-555555555555";

// A "DeviceRegistry" reply for those two types: the detector's quiet, guard, fire, failure and
// smoke states (smoke reaches the children), and a fire alarm of the unlisted type.
inline constexpr const char* kSiteDeviceRegistry = R"(<?xml version="1.0" encoding="utf-8"?>
<DeviceRegistry>
  <drv id="BB9D5B8A-471C-44DF-B000-EBA097B6059F">
    <state id="5" code="Norm" class="Normal"/>
    <state id="10" code="OnGuard" class="OnGuard"/>
    <state id="130" code="Fire" class="Fire"/>
    <state id="131" code="Failure" class="Malfunction"/>
    <state id="140" code="Smoke" class="Warning" affectChildren="1"/>
  </drv>
  <drv id="11111111-2222-3333-4444-555555555555">
    <state id="130" code="Fire" class="Alarm"/>
  </drv>
</DeviceRegistry>)";

struct DeviceLayout {
  std::string Uid;
  std::string TypeGuid = kDetectorType;
  std::string ShortAddress;
  int Parent = -1;  // index of the parent device; -1: directly below the driver node
};

struct ZoneLayout {
  LONG Number = 0;
  std::vector<std::size_t> Members;  // device indices
};

struct SiteLayout {
  std::string Ip = "127.0.0.1";
  LONG PortServer = 0;
  LONG PortClient = 0;
  bool Logging = false;
  std::optional<LONG> LastMesID;
  std::vector<DeviceLayout> Devices;
  std::vector<ZoneLayout> Zones;
};

// A database written from a layout, and the ids its nodes got.
struct SiteDatabase {
  std::filesystem::path File;
  LONG DriverId = 0;
  LONG SettingsId = 0;
  std::vector<LONG> DeviceIds;  // in the order of SiteLayout::Devices
  std::vector<LONG> ZoneIds;    // in the order of SiteLayout::Zones
};

// Root (id 0), one driver node of type 268, its settings node, the devices (kind 5, with their
// parameter documents) and the zones (kind 13, address = number, member list 1 = their devices).
SiteDatabase CreateSiteDatabase(const std::filesystem::path& file, const SiteLayout& layout);

// The stored runtime integer of a node, read from the database file itself.
std::optional<LONG> StoredRuntimeInt(const std::filesystem::path& database, LONG nodeId,
                                     const std::string& name);

// Makes the event journal of the database take `entries` more and then fail every one, as on a
// full disk; nullopt: it takes every entry again. The host sees it at its next write.
void JournalTakesOnly(const std::filesystem::path& database, std::optional<int> entries);

// The equipment UID of a test's device `number`: "AAAA0000-0000-0000-0000-" and twelve digits.
std::string NumberedDeviceUid(int number);

// Four devices: 0 and 1 of the detector type in zone 7, 2 of an unlisted type in zone 12, and 3,
// a detector below device 1 in no zone.
SiteLayout StandardSite(LONG portServer, LONG portClient);

}  // namespace pyravex::testkit
