#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "driver/protocol/TDevItem.h"
#include "driver/protocol/TextIndex.h"

namespace pyravex {

// The devices and zones of one driver instance (`DeviceItems`, `ZoneItems`, in the order of the
// device-tree walk), with the look-ups the notifications and snapshots need.
//
// Immutable once built: the instance builds a new registry on every reload and swaps it in whole,
// so readers on notification threads and the worker keep a consistent registry for as long as
// they hold it. Look-ups answer the first entry in list order that matches (exact, case-sensitive
// text), through indices built at construction, so they cost the same for ten devices or ten
// thousand.
class EquipmentRegistry {
 public:
  static constexpr std::size_t npos = TextIndex::npos;

  EquipmentRegistry() = default;
  EquipmentRegistry(std::vector<TDevItem> deviceItems, std::vector<TDevItem> zoneItems);

  std::span<const TDevItem> DeviceItems() const { return deviceItems_; }
  std::span<const TDevItem> ZoneItems() const { return zoneItems_; }

  // The first device whose `Uid` is `uid`; nullptr when none.
  const TDevItem* FindDevice(std::string_view uid) const;
  // The first device whose `ShortAddress` is `shortAddress`; nullptr when none.
  const TDevItem* FindDeviceByShortAddress(std::string_view shortAddress) const;
  // The first zone whose `ShortAddress` (its number) is `text`; nullptr when none.
  const TDevItem* FindZone(std::string_view text) const;

  // For loops over many devices (a snapshot): devices by position in DeviceItems(), with their
  // node id and type kept in a compact table beside the list.
  std::size_t FindDeviceIndexByShortAddress(const char* shortAddress) const {
    return devicesByShortAddress_.Find(shortAddress);
  }
  LONG DeviceObjectId(std::size_t index) const { return deviceKeys_[index].ObjectId; }
  // The distinct equipment types of the devices, in order of first appearance, and the position
  // in that list of a device's type: a caller that needs something per type looks each type up
  // once.
  std::span<const std::string> DeviceTypes() const { return deviceTypes_; }
  std::size_t DeviceTypeIndex(std::size_t index) const { return deviceKeys_[index].TypeIndex; }

 private:
  struct DeviceKey {
    LONG ObjectId;
    std::uint32_t TypeIndex;
  };

  std::vector<TDevItem> deviceItems_;
  std::vector<TDevItem> zoneItems_;
  TextIndex devicesByUid_;
  TextIndex devicesByShortAddress_;
  TextIndex zonesByShortAddress_;
  std::vector<std::string> deviceTypes_;
  std::vector<DeviceKey> deviceKeys_;  // per device
};

}  // namespace pyravex
