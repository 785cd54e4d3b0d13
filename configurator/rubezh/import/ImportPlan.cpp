/*
 * Works out, without touching the tree, what an import of a file would do to a driver, using the
 * same obsolete-node collection, record order and lookups as the import. A Planner first lists the
 * outermost obsolete nodes with all their descendants as deletions. It then sorts the device
 * records and walks them level by level, carrying a PlannedParent: either an existing node or the
 * path of a node the import would create. Device records are matched by identifier against an
 * index that leaves out removed nodes; zone records are matched by number. Plan moves the
 * accumulated plan out, so each Planner serves one call.
 */
#include "configurator/rubezh/import/ImportPlan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/TRubezhList.h"
#include "configurator/rubezh/import/ApplyConfigToNode.h"
#include "configurator/rubezh/import/DeviceIndex.h"
#include "configurator/rubezh/import/ObsoleteNodes.h"
#include "configurator/rubezh/import/RecordOrder.h"
#include "configurator/rubezh/import/ZoneIndex.h"

namespace pyratune {

namespace {

constexpr const char* kPathSeparator = " / ";

// The names from the driver's list down to `node`.
std::string PathOf(const TCustomNodeData* node) {
  std::vector<const std::string*> names;
  // Stops below the driver, so the driver's own name never starts a path; a null node yields an
  // empty path.
  for (; node && !dynamic_cast<const TRubezhDrv*>(node); node = node->Parent())
    names.push_back(&node->Name);
  std::string path;
  // Names were gathered from the node upward, so they are joined in reverse: node C under B under
  // list L gives "L / B / C".
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty())
      path += kPathSeparator;
    path += **name;
  }
  return path;
}

std::string Below(const std::string& path, const std::string& name) {
  return path + kPathSeparator + name;
}

// Where the records of one level go: an existing node, or one the import creates (Node null).
struct PlannedParent {
  const TCustomNodeData* Node = nullptr;
  std::string Path;
};

class Planner {
 public:
  Planner(const TRubezhDrv& driver, bool rename) : driver_(driver), rename_(rename) {}

  ImportPlan Plan(rubezh::RubezhConfigList& devices, const rubezh::RubezhConfigList& zones) {
    const std::vector<TCustomNodeData*> removed =
        OutermostNodes(CollectObsoleteNodes(driver_, devices, zones));
    for (const TCustomNodeData* node : removed)
      PlanDeletion(*node);
    // Sorts the caller's records in place, so Created follows the order in which the import
    // creates nodes.
    SortByKindAndAddress(devices);
    if (driver_.DevicesNode) {
      // Looked up as after the removal: a node that goes cannot be found.
      const DeviceIndex index(*driver_.DevicesNode, {removed.begin(), removed.end()});
      PlanDevices(index, devices, {driver_.DevicesNode, PathOf(driver_.DevicesNode)});
    }
    if (driver_.ZonesNode)
      PlanZones(zones);
    // The plan is moved out, leaving plan_ emptied; the Planner is not meant to plan again.
    return std::move(plan_);
  }

 private:
  void PlanDeletion(const TCustomNodeData& node) {
    const auto* item = dynamic_cast<const TRubezhItem*>(&node);
    // A deleted node keeps its own kind, address and name, and Path is its parent's path; FilePath
    // stays empty.
    plan_.Deleted.push_back({node.Kind, node.Address, node.Name, item ? item->Guid : "",
                             PathOf(node.Parent()), "", &node});
    for (const TCustomNodeData* child : node.Children())
      PlanDeletion(*child);
  }

  void PlanDevices(const DeviceIndex& index, const rubezh::RubezhConfigList& records,
                   const PlannedParent& parent) {
    for (const auto& record : records) {
      PlannedParent next;
      if (const TRubezhItem* found = index.Find(record->Guid)) {
        const PlannedNode entry = Existing(*found, *record);
        plan_.Updated.push_back(entry);
        // A record whose parent would be created has a null parent.Node, so any found node below
        // it counts as moved.
        if (found->Parent() != parent.Node) {
          plan_.Moved.push_back(entry);
          // Moved keeps the node's current Path and adds where the file would put it.
          plan_.Moved.back().FilePath = parent.Path;
        }
        // Children are planned below the node's current place, not the file's, because the import
        // leaves it where it is.
        next = {found, Below(entry.Path, entry.Name)};
      } else if (const auto planned = createdPaths_.find(record->Guid);
                 !record->Guid.empty() && planned != createdPaths_.end()) {
        // The identifier repeats: the import updates the node it created for the first record.
        plan_.Updated.push_back({record->Kind, record->Address, Name(*record, nullptr),
                                 record->Guid, planned->second, "", nullptr});
        // Later records with this identifier, and their children, are placed under the path of the
        // first record's planned node.
        next = {nullptr, Below(planned->second, plan_.Updated.back().Name)};
      } else {
        plan_.Created.push_back(New(*record, parent.Path));
        // An empty identifier is never remembered, so every such record plans a node of its own.
        if (!record->Guid.empty())
          createdPaths_.emplace(record->Guid, parent.Path);
        next = {nullptr, Below(parent.Path, plan_.Created.back().Name)};
      }
      PlanDevices(index, record->Children, next);
    }
  }

  void PlanZones(const rubezh::RubezhConfigList& zones) {
    const ZoneIndex index(*driver_.ZonesNode);
    const std::string path = PathOf(driver_.ZonesNode);
    // Zones are matched by number: a second record with the number of a zone planned for creation
    // updates that zone instead.
    std::unordered_set<LONG> createdNumbers;
    for (const auto& record : zones) {
      if (const TRubezhItem* found = index.Find(record->Address)) {
        plan_.Updated.push_back(Existing(*found, *record));
      } else if (createdNumbers.contains(record->Address)) {
        plan_.Updated.push_back({record->Kind, record->Address, Name(*record, nullptr),
                                 record->Guid, path, "", nullptr});
      } else {
        createdNumbers.insert(record->Address);
        plan_.Created.push_back(New(*record, path));
      }
    }
  }

  // The name after the import: new nodes always take the file's, existing ones when renamed.
  std::string Name(const rubezh::TRubezhConfig& record, const TCustomNodeData* existing) const {
    // Without renaming an existing node keeps its name; a null `existing` always takes the file's
    // name.
    return existing && !rename_ ? existing->Name : ImportedName(record);
  }

  PlannedNode Existing(const TCustomNodeData& node, const rubezh::TRubezhConfig& record) const {
    return {record.Kind, record.Address, Name(record, &node), record.Guid, PathOf(node.Parent()),
            "",          &node};
  }

  PlannedNode New(const rubezh::TRubezhConfig& record, const std::string& path) const {
    return {record.Kind, record.Address, Name(record, nullptr), record.Guid, path, "", nullptr};
  }

  const TRubezhDrv& driver_;
  const bool rename_;
  ImportPlan plan_;
  // Identifier of a record the import creates a node for, and the path of that node's parent.
  std::unordered_map<std::string, std::string> createdPaths_;
};

}  // namespace

ImportPlan PlanImport(const TRubezhDrv& driver, rubezh::RubezhConfigList& devices,
                      const rubezh::RubezhConfigList& zones, bool rename) {
  // A temporary Planner per call, so createdPaths_ never carries over between plans.
  return Planner(driver, rename).Plan(devices, zones);
}

}  // namespace pyratune
