#pragma once

#include <unordered_map>

#include "common/com/Types.h"

namespace pyratune {

class TCustomNodeData;
class TRubezhItem;

// The zones of a driver's zone list by number, built once per import: each number finds the first
// zone in the list's order that has it, as a walk over the list would. The import adds every zone
// it creates.
class ZoneIndex {
 public:
  explicit ZoneIndex(const TCustomNodeData& zoneList);

  // The first zone of the list numbered `number`; null when there is none.
  TRubezhItem* Find(LONG number) const;
  // A new zone, last in the list: found by its number unless an earlier zone has it.
  void Add(TRubezhItem& zone);

 private:
  std::unordered_map<LONG, TRubezhItem*> byNumber_;
};

}  // namespace pyratune
