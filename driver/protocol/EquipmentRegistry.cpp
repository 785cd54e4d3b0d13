/*
 * Builds the look-up tables once: three text indices over the moved-in device and zone lists, and
 * a per-device table of node id and type position. Each look-up turns an index position back into
 * a pointer into the stored lists.
 */
#include "driver/protocol/EquipmentRegistry.h"

#include <unordered_map>

namespace pyravex {
namespace {

// Collects one view per item in list order, so the position of a match in the index is the item's
// position in `items`.
template <class Key>
TextIndex IndexOf(const std::vector<TDevItem>& items, Key key) {
  std::vector<std::string_view> texts;
  texts.reserve(items.size());
  for (const TDevItem& item : items)
    texts.push_back(key(item));
  return TextIndex(texts);
}

const TDevItem* ItemAt(const std::vector<TDevItem>& items, std::size_t position) {
  // npos is the index's "no match". Any other position lies within `items`, because the index was
  // built from that same list.
  return position == TextIndex::npos ? nullptr : &items[position];
}

}  // namespace

// The item vectors are declared before the indices, so they are filled before the indices take
// views of their texts.
EquipmentRegistry::EquipmentRegistry(std::vector<TDevItem> deviceItems,
                                     std::vector<TDevItem> zoneItems)
    : deviceItems_(std::move(deviceItems)),
      zoneItems_(std::move(zoneItems)),
      devicesByUid_(
          IndexOf(deviceItems_, [](const TDevItem& item) -> std::string_view { return item.Uid; })),
      devicesByShortAddress_(
          IndexOf(deviceItems_,
                  [](const TDevItem& item) -> std::string_view { return item.ShortAddress; })),
      zonesByShortAddress_(IndexOf(
          zoneItems_, [](const TDevItem& item) -> std::string_view { return item.ShortAddress; })) {
  // The keys view the devices' own TypeGuid strings and live only during construction. For
  // example, devices with types A, B, A give deviceTypes_ [A, B] and type positions 0, 1, 0.
  std::unordered_map<std::string_view, std::uint32_t> typeIndices;
  deviceKeys_.reserve(deviceItems_.size());
  for (const TDevItem& device : deviceItems_) {
    const auto [entry, added] =
        typeIndices.emplace(device.TypeGuid, static_cast<std::uint32_t>(deviceTypes_.size()));
    if (added)
      deviceTypes_.push_back(device.TypeGuid);
    deviceKeys_.push_back({device.ObjectId, entry->second});
  }
}

const TDevItem* EquipmentRegistry::FindDevice(std::string_view uid) const {
  return ItemAt(deviceItems_, devicesByUid_.Find(uid));
}

const TDevItem* EquipmentRegistry::FindDeviceByShortAddress(std::string_view shortAddress) const {
  return ItemAt(deviceItems_, devicesByShortAddress_.Find(shortAddress));
}

const TDevItem* EquipmentRegistry::FindZone(std::string_view text) const {
  return ItemAt(zoneItems_, zonesByShortAddress_.Find(text));
}

}  // namespace pyravex
