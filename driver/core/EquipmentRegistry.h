#pragma once

#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "driver/core/TDevItem.h"

namespace pyravex {

// The devices and zones of one driver instance (`DeviceItems`, `ZoneItems`, in the order of the
// device-tree walk), with the look-ups the notifications and snapshots need.
//
// Immutable once built: the instance builds a new registry on every reload and swaps it in whole,
// so readers on notification threads and the worker keep a consistent registry for as long as
// they hold it. Look-ups answer the first entry in list order that matches (exact, case-sensitive
// text), through hash indices built at construction, so they cost the same for ten devices or ten
// thousand.
class EquipmentRegistry {
 public:
  EquipmentRegistry() = default;
  EquipmentRegistry(std::vector<TDevItem> deviceItems, std::vector<TDevItem> zoneItems);
  // The indices point into the lists.
  EquipmentRegistry(const EquipmentRegistry&) = delete;
  EquipmentRegistry& operator=(const EquipmentRegistry&) = delete;

  std::span<const TDevItem> DeviceItems() const { return deviceItems_; }
  std::span<const TDevItem> ZoneItems() const { return zoneItems_; }

  // The first device whose `Uid` is `uid`; nullptr when none.
  const TDevItem* FindDevice(std::string_view uid) const;
  // The first device whose `ShortAddress` is `shortAddress`; nullptr when none.
  const TDevItem* FindDeviceByShortAddress(std::string_view shortAddress) const;
  // The first zone whose `ShortAddress` (its number) is `text`; nullptr when none.
  const TDevItem* FindZone(std::string_view text) const;

 private:
  // Key text (a view into an item of the lists above) -> the first item carrying it.
  using Index = std::unordered_map<std::string_view, const TDevItem*>;

  template <class Key>
  static Index FirstMatchIndex(const std::vector<TDevItem>& items, Key key);
  static const TDevItem* Find(const Index& index, std::string_view key);

  std::vector<TDevItem> deviceItems_;
  std::vector<TDevItem> zoneItems_;
  Index devicesByUid_;
  Index devicesByShortAddress_;
  Index zonesByShortAddress_;
};

}  // namespace pyravex
