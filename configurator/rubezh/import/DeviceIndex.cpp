/*
 * Maps identifiers to the items of a driver's device list, so the records of an imported file can
 * be matched to existing nodes. The constructor walks the list in pre-order into byGuid_, and Add
 * records the items the import creates. ZoneMembersFor uses both maps to pick the items a zone
 * takes in, at most one per top-level item when an identifier repeats.
 */
#include "configurator/rubezh/import/DeviceIndex.h"

#include <algorithm>

#include "configurator/rubezh/TRubezhItem.h"

namespace pyratune {

DeviceIndex::DeviceIndex(const TCustomNodeData& deviceList,
                         const std::unordered_set<const TCustomNodeData*>& excluded)
    : list_(deviceList) {
  Index(deviceList, excluded);
}

void DeviceIndex::Index(const TCustomNodeData& node,
                        const std::unordered_set<const TCustomNodeData*>& excluded) {
  for (TCustomNodeData* child : node.Children()) {
    if (excluded.contains(child))
      continue;
    // Items without an identifier are not indexed, but their children are still walked.
    if (auto* item = dynamic_cast<TRubezhItem*>(child); item && !item->Guid.empty())
      byGuid_[item->Guid].Add(*item);
    Index(*child, excluded);
  }
}

TRubezhItem* DeviceIndex::Find(std::string_view guid) const {
  if (guid.empty())
    return nullptr;
  const auto found = byGuid_.find(guid);
  return found == byGuid_.end() ? nullptr : found->second.First;
}

void DeviceIndex::Add(TRubezhItem& item, const rubezh::TRubezhConfig& record) {
  if (item.Guid.empty())
    createdWithoutGuid_[&record] = &item;
  else
    byGuid_[item.Guid].Add(item);
}

void DeviceIndex::ZoneMembersFor(const rubezh::TRubezhConfig& device,
                                 std::vector<TRubezhItem*>& members) const {
  members.clear();
  // A record without an identifier can only match the item created for that exact record object,
  // looked up by its address.
  if (device.Guid.empty()) {
    if (const auto created = createdWithoutGuid_.find(&device);
        created != createdWithoutGuid_.end())
      members.push_back(created->second);
    return;
  }
  const auto found = byGuid_.find(device.Guid);
  if (found == byGuid_.end())
    return;
  const Carriers& carriers = found->second;
  members.push_back(carriers.First);
  if (carriers.Later.empty())  // the usual case: nothing to tell apart
    return;
  std::vector<const TCustomNodeData*> linkedBelow{TopLevelItem(*carriers.First)};
  for (TRubezhItem* item : carriers.Later) {
    const TCustomNodeData* top = TopLevelItem(*item);
    // An identifier repeated below one top-level item counts only its first carrier there:
    // carriers under tops A, A and B give the first one under A and the one under B.
    if (std::find(linkedBelow.begin(), linkedBelow.end(), top) != linkedBelow.end())
      continue;
    linkedBelow.push_back(top);
    members.push_back(item);
  }
}

const TCustomNodeData* DeviceIndex::TopLevelItem(const TCustomNodeData& item) const {
  const TCustomNodeData* at = &item;
  while (at->Parent() && at->Parent() != &list_)
    at = at->Parent();
  return at;
}

}  // namespace pyratune
