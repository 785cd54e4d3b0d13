/*
 * Builds three hash indices once, in the constructor. Each maps a key text to the first item in
 * list order that carries it, and look-ups give nullptr on a miss. The keys are views into the
 * items and the values point at them, so both rely on the vectors staying unchanged after
 * construction.
 */
#include "driver/core/EquipmentRegistry.h"

namespace pyravex {

// The vectors are declared before the indices, so the indices are built from the moved-in lists
// and not from the emptied parameters.
EquipmentRegistry::EquipmentRegistry(std::vector<TDevItem> deviceItems,
                                     std::vector<TDevItem> zoneItems)
    : deviceItems_(std::move(deviceItems)),
      zoneItems_(std::move(zoneItems)),
      devicesByUid_(FirstMatchIndex(
          deviceItems_, [](const TDevItem& item) -> std::string_view { return item.Uid; })),
      devicesByShortAddress_(FirstMatchIndex(
          deviceItems_,
          [](const TDevItem& item) -> std::string_view { return item.ShortAddress; })),
      zonesByShortAddress_(FirstMatchIndex(
          zoneItems_, [](const TDevItem& item) -> std::string_view { return item.ShortAddress; })) {
}

template <class Key>
EquipmentRegistry::Index EquipmentRegistry::FirstMatchIndex(const std::vector<TDevItem>& items,
                                                            Key key) {
  Index index;
  // Reserving one slot per item keeps the table from rehashing while it is filled.
  index.reserve(items.size());
  // emplace keeps the entry already there, so a later duplicate never hides the first one.
  for (const TDevItem& item : items)
    index.emplace(key(item), &item);
  return index;
}

const TDevItem* EquipmentRegistry::Find(const Index& index, std::string_view key) {
  const auto found = index.find(key);
  return found != index.end() ? found->second : nullptr;
}

const TDevItem* EquipmentRegistry::FindDevice(std::string_view uid) const {
  return Find(devicesByUid_, uid);
}

const TDevItem* EquipmentRegistry::FindDeviceByShortAddress(std::string_view shortAddress) const {
  return Find(devicesByShortAddress_, shortAddress);
}

const TDevItem* EquipmentRegistry::FindZone(std::string_view text) const {
  return Find(zonesByShortAddress_, text);
}

}  // namespace pyravex
