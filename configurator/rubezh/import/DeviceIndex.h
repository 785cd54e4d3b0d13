#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "configurator/rubezh/reader/RubezhConfig.h"

namespace pyratune {

class TCustomNodeData;
class TRubezhItem;

// Where the devices of a file are in a driver's device list. Built once per import from the items
// below the list, so that each record is found in constant time instead of by a walk over the
// whole tree; it finds the same item such a walk in pre-order finds first, also when identifiers
// repeat. The import adds every item it creates; it removes nothing while the index lives.
class DeviceIndex {
 public:
  // The items below `deviceList`, leaving out the subtrees of the `excluded` nodes (those an
  // import removes before it looks anything up).
  explicit DeviceIndex(const TCustomNodeData& deviceList,
                       const std::unordered_set<const TCustomNodeData*>& excluded = {});

  // The first item in pre-order whose identifier is `guid`; null for an empty identifier or when
  // there is none.
  TRubezhItem* Find(std::string_view guid) const;

  // `item` was created for `record` and has taken its identifier. An item is created only when
  // no item carries the identifier, so it is the first with it.
  void Add(TRubezhItem& item, const rubezh::TRubezhConfig& record);
  // Makes room for `count` more identifiers at once, so that adding them never rehashes the
  // whole index.
  void ExpectAdditions(std::size_t count) { byGuid_.reserve(byGuid_.size() + count); }

  // The items that a zone naming `device` as its member takes in: for a device with an
  // identifier, the first item carrying it below each top-level item of the list, in pre-order;
  // for one without, the item created for that very record, if any. Into `members`, emptied
  // first: a zone's caller keeps one for all its devices.
  void ZoneMembersFor(const rubezh::TRubezhConfig& device,
                      std::vector<TRubezhItem*>& members) const;

 private:
  void Index(const TCustomNodeData& node,
             const std::unordered_set<const TCustomNodeData*>& excluded);
  // The item of the list that `item` belongs to.
  const TCustomNodeData* TopLevelItem(const TCustomNodeData& item) const;

  // Lets the index be searched with a string_view without making a string of it.
  struct GuidHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view guid) const {
      return std::hash<std::string_view>{}(guid);
    }
  };

  // The items carrying one identifier, in pre-order: nearly always a single one, held without a
  // vector of its own.
  struct Carriers {
    TRubezhItem* First = nullptr;
    std::vector<TRubezhItem*> Later;

    void Add(TRubezhItem& item) {
      if (First)
        Later.push_back(&item);
      else
        First = &item;
    }
  };

  const TCustomNodeData& list_;
  std::unordered_map<std::string, Carriers, GuidHash, std::equal_to<>> byGuid_;
  // Records without identifier have no other way back to their item.
  std::unordered_map<const rubezh::TRubezhConfig*, TRubezhItem*> createdWithoutGuid_;
};

}  // namespace pyratune
