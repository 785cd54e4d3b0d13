#pragma once

#include <filesystem>
#include <memory>

#include "configurator/rubezh/import/ImportOutcome.h"
#include "configurator/rubezh/reader/RubezhConfig.h"

namespace pyratune {

class ControllerWindow;
class DeviceIndex;
class ImportDialogue;
class NodeTreeItem;
struct ObsoleteNodes;
class TCustomDeviceNode;
class TRubezhDrv;
class TRubezhItem;
class TreeEditLock;
class ZoneIndex;

// The import of a FireSec configuration file into a Rubezh driver shown in a configuration
// window: the driver's device and zone lists are made to match the file. Nodes of devices and
// zones still in the file are kept and updated, those gone are removed after the user agreed,
// new ones are created; each change reaches the host's tree at once, and the window's Save
// commits it. What was done before an abort or a failure stays.
//
// The driver's subtree must be shown in the window's tree: nodes are created through the tree
// controller and removed through the window. UI thread only; one import at a time per object.
class RubezhImport {
 public:
  RubezhImport(ControllerWindow& window, TCustomDeviceNode& controller, TRubezhDrv& driver,
               ImportDialogue& dialogue);
  ~RubezhImport();
  RubezhImport(const RubezhImport&) = delete;
  RubezhImport& operator=(const RubezhImport&) = delete;

  // Imports `fileName`. Meanwhile the tree is disabled and not repainted (except every 50
  // records), and actSave is disabled; both are enabled again in every case. Asks whether to
  // rename (only when a file was imported before) and whether to remove the obsolete nodes;
  // tells the user when the file is invalid, when the removal was declined, and what stays after
  // a failure.
  ImportOutcome ImportConfig(const std::filesystem::path& fileName);

 private:
  // The steps after the questions; host failures throw.
  bool ConfirmDeletions(const ObsoleteNodes& obsolete);
  // The tree cannot change between the question and the removal: the import holds it.
  void DeleteObsoleteNodes(const ObsoleteNodes& obsolete);
  // `updatedWithAncestor`: an ancestor of these records was found, and UpdateExistingDevice has
  // applied the records below it already.
  void ImportDevices(NodeTreeItem& parent, const rubezh::RubezhConfigList& records, bool rename,
                     bool updatedWithAncestor);
  void ImportZones(NodeTreeItem& parent, const rubezh::RubezhConfigList& records, bool rename);
  // Updates the item of a device record found by its identifier, then those of its children.
  void UpdateExistingDevice(const rubezh::TRubezhConfig& record, bool rename);
  NodeTreeItem* CreateItemNode(NodeTreeItem& parent, const rubezh::TRubezhConfig& record);
  // ApplyConfigToNode, unless `record` was the last record applied to `item` (the item then holds
  // the record's own parameter document): applying it again would change nothing. A found
  // device's existing descendants are applied with it (so that an abort leaves them updated);
  // when identifiers repeat the walk over the records reaches them again, and would otherwise
  // apply a record once for every ancestor it has.
  // `created`: the item's node was just made for the record.
  void Apply(TRubezhItem& item, const rubezh::TRubezhConfig& record, bool rename,
             bool created = false);

  // The abort flag, asked once per record until it is set.
  bool Aborted();
  // After each record: the progress, a repaint of the tree every 50 records, pending events
  // every 10.
  void Step();

  ControllerWindow& window_;
  TCustomDeviceNode& controller_;
  TRubezhDrv& driver_;
  ImportDialogue& dialogue_;

  // Of the running import.
  ImportChanges changes_;
  bool aborted_ = false;
  int counter_ = 0;
  TreeEditLock* lock_ = nullptr;
  std::unique_ptr<DeviceIndex> devices_;
  std::unique_ptr<ZoneIndex> zones_;
  // Two device records share an identifier: one item then takes several records, and a record
  // updated with its ancestor may need applying again when the walk reaches it.
  bool identifiersRepeat_ = false;
};

}  // namespace pyratune
