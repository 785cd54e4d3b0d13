#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace peer {

// One piece of equipment as the simulator knows it: the names under which the driver finds it
// (its UID for pushed states and events, its short address for the state snapshot) and what its
// invented state vocabulary depends on (type, node kind, whether it has devices below it).
struct SiteDevice {
  std::string Uid;           // equipment UID without braces; empty when the file gave none
  std::string TypeGuid;      // equipment type GUID without braces; empty for an undeclared type
  std::string ShortAddress;  // backslash-joined positions, e.g. "0\1"
  std::string Name;
  int Kind = 0;  // platform node kind: 5 device, 6 input, 10 output, 0 unknown type
  bool HasChildren = false;
  std::vector<std::size_t> Zones;  // indices into Site::Zones, in membership order
};

// One zone. A guard zone can be armed and disarmed; a fire zone cannot.
struct SiteZone {
  int Number = 0;
  std::string Name;
  bool GuardZone = false;
  std::vector<std::size_t> Devices;  // indices into Site::Devices
};

// The simulated site: its equipment and zones, fixed once loaded. Read-only after construction,
// so any thread may use it.
struct Site {
  std::vector<SiteDevice> Devices;  // depth first, a device before its children
  std::vector<SiteZone> Zones;      // by ascending number

  // A device named by its short address or by its UID (braces ignored); nullopt when unknown.
  std::optional<std::size_t> FindDevice(std::string_view reference) const;
  std::optional<std::size_t> FindZone(int number) const;

  // Links device and zone both ways; the indices must be valid.
  void AddMembership(std::size_t device, std::size_t zone);
};

}  // namespace peer
