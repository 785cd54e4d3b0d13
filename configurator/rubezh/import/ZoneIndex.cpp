/*
 * Indexes the TRubezhItem children of a zone list by Address, skipping children of any other type;
 * emplace leaves an existing entry in place, so the first zone with a given number wins.
 */
#include "configurator/rubezh/import/ZoneIndex.h"

#include "configurator/rubezh/TRubezhItem.h"

namespace pyratune {

ZoneIndex::ZoneIndex(const TCustomNodeData& zoneList) {
  for (TCustomNodeData* child : zoneList.Children()) {
    if (auto* zone = dynamic_cast<TRubezhItem*>(child))
      Add(*zone);
  }
}

TRubezhItem* ZoneIndex::Find(LONG number) const {
  const auto found = byNumber_.find(number);
  return found == byNumber_.end() ? nullptr : found->second;
}

void ZoneIndex::Add(TRubezhItem& zone) {
  byNumber_.emplace(zone.Address, &zone);
}

}  // namespace pyratune
