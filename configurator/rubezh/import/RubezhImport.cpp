#include "configurator/rubezh/import/RubezhImport.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "common/host/NodeKinds.h"
#include "common/log/LogFile.h"
#include "configurator/framework/ControllerWindow.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/TCustomDeviceNode.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/TRubezhList.h"
#include "configurator/rubezh/TRubezhOptions.h"
#include "configurator/rubezh/import/ApplyConfigToNode.h"
#include "configurator/rubezh/import/DeletionListing.h"
#include "configurator/rubezh/import/DeviceIndex.h"
#include "configurator/rubezh/import/IdentifierSet.h"
#include "configurator/rubezh/import/ImportDialogue.h"
#include "configurator/rubezh/import/ObsoleteNodes.h"
#include "configurator/rubezh/import/RecordOrder.h"
#include "configurator/rubezh/import/TreeEditLock.h"
#include "configurator/rubezh/import/ZoneIndex.h"
#include "configurator/rubezh/reader/RubezhReadConfig.h"

namespace pyratune {

namespace {

// The tree is repainted, and pending events run, after every so many records.
constexpr int kRecordsPerRepaint = 50;
constexpr int kRecordsPerEventRun = 10;

NodeTreeItem& TreeNodeOf(const TCustomNodeData& node) {
  NodeTreeItem* treeNode = node.GetTreeNode();
  if (!treeNode)
    throw std::logic_error("the driver's subtree is not shown in the tree: " + node.Name);
  return *treeNode;
}

TRubezhList& Required(TRubezhList* list) {
  if (!list)
    throw std::logic_error("the driver has no device or zone list");
  return *list;
}

}  // namespace

RubezhImport::RubezhImport(ControllerWindow& window, TCustomDeviceNode& controller,
                           TRubezhDrv& driver, ImportDialogue& dialogue)
    : window_(window), controller_(controller), driver_(driver), dialogue_(dialogue) {}

RubezhImport::~RubezhImport() = default;

ImportOutcome RubezhImport::ImportConfig(const std::filesystem::path& fileName) {
  ImportOutcome outcome;
  changes_ = {};
  aborted_ = false;
  counter_ = 0;
  // Declared before the lock: the records outlive every use, and go in every case.
  rubezh::RubezhConfigList devices;
  rubezh::RubezhConfigList zones;
  TreeEditLock lock(window_.TreeView(), window_.SaveAction());
  lock_ = &lock;
  dialogue_.RunStarted();
  try {
    TRubezhOptions* options = driver_.OptionsNode;
    const bool rename = options && !options->ConfigText.empty() && dialogue_.AskRename();
    std::string fileText;
    std::string error;
    if (!rubezh::LoadConfigFile(fileName, devices, zones, fileText, &error)) {
      logging::LogText("RubezhImport.ImportConfig: " + fileName.string() + ": " + error);
      dialogue_.ShowInvalidFile();
      outcome.Status = ImportStatus::InvalidFile;
    } else if (const ObsoleteNodes obsolete = CollectObsoleteNodes(driver_, devices, zones);
               !ConfirmDeletions(obsolete)) {
      dialogue_.ShowCancelled();
      outcome.Status = ImportStatus::Cancelled;
    } else {
      dialogue_.StartProgress(CountDevices(devices) + static_cast<int>(zones.size()));
      if (options) {
        options->ConfigText = fileText;
        // Else the settings, unchanged as far as the window knows, would not be saved.
        options->SetModified(true);
      }
      DeleteObsoleteNodes(obsolete);
      SortByKindAndAddress(devices);
      TRubezhList& deviceList = Required(driver_.DevicesNode);
      TRubezhList& zoneList = Required(driver_.ZonesNode);
      devices_ = std::make_unique<DeviceIndex>(deviceList);
      devices_->ExpectAdditions(static_cast<std::size_t>(CountDevices(devices)));
      zones_ = std::make_unique<ZoneIndex>(zoneList);
      identifiersRepeat_ = IdentifierSet(devices).HasRepeats();
      ImportDevices(TreeNodeOf(deviceList), devices, rename, false);
      ImportZones(TreeNodeOf(zoneList), zones, rename);
      outcome.Status = aborted_ ? ImportStatus::Aborted : ImportStatus::Completed;
    }
  } catch (const std::exception& failure) {
    outcome.Status = ImportStatus::Failed;
    outcome.Error = failure.what();
  } catch (...) {
    outcome.Status = ImportStatus::Failed;
    outcome.Error = "unknown error";
  }
  outcome.Changes = changes_;
  if (outcome.Status == ImportStatus::Failed) {
    logging::LogText("RubezhImport.ImportConfig: " + outcome.Error);
    dialogue_.ShowFailure(outcome.Changes, outcome.Error);
  }
  devices_.reset();
  zones_.reset();
  dialogue_.EndProgress();
  dialogue_.RunEnded();
  lock_ = nullptr;
  return outcome;
}

bool RubezhImport::ConfirmDeletions(const ObsoleteNodes& obsolete) {
  const std::string listing = DeletionListing(obsolete);
  return listing.empty() || dialogue_.ConfirmDeletions(DeletionWarning(listing));
}

void RubezhImport::DeleteObsoleteNodes(const ObsoleteNodes& obsolete) {
  // The nodes below another obsolete node go with it; naming them again would name freed nodes.
  for (TCustomNodeData* node : OutermostNodes(obsolete)) {
    const int removed = SubtreeSize(*node);
    window_.DeleteNode(TreeNodeOf(*node));
    changes_.Deleted += removed;
  }
}

void RubezhImport::ImportDevices(NodeTreeItem& parent, const rubezh::RubezhConfigList& records,
                                 bool rename, bool updatedWithAncestor) {
  for (const auto& record : records) {
    if (Aborted())
      return;
    NodeTreeItem* childrenParent = nullptr;
    bool childrenUpdated = updatedWithAncestor;
    // An existing node stays where it is, even below another parent than in the file.
    if (TRubezhItem* found = devices_->Find(record->Guid)) {
      // Updated with an ancestor, the record and those below it are applied already; without
      // repeated identifiers no other record has reached their items since, and every record
      // found now was found then.
      if (!updatedWithAncestor || identifiersRepeat_)
        UpdateExistingDevice(*record, rename);
      ++changes_.Updated;
      childrenParent = &TreeNodeOf(*found);
      childrenUpdated = true;
    } else {
      childrenParent = CreateItemNode(parent, *record);
    }
    if (!record->Children.empty() && childrenParent)
      ImportDevices(*childrenParent, record->Children, rename, childrenUpdated);
    Step();
  }
}

void RubezhImport::ImportZones(NodeTreeItem& parent, const rubezh::RubezhConfigList& records,
                               bool rename) {
  for (const auto& record : records) {
    if (Aborted())
      return;
    if (TRubezhItem* found = zones_->Find(record->Address)) {
      Apply(*found, *record, rename);
      ++changes_.Updated;
    } else {
      CreateItemNode(parent, *record);
    }
    Step();
  }
}

void RubezhImport::UpdateExistingDevice(const rubezh::TRubezhConfig& record, bool rename) {
  if (TRubezhItem* item = devices_->Find(record.Guid))
    Apply(*item, record, rename);
  // Children without a node yet are created when ImportDevices reaches them.
  for (const auto& child : record.Children)
    UpdateExistingDevice(*child, rename);
}

NodeTreeItem* RubezhImport::CreateItemNode(NodeTreeItem& parent,
                                           const rubezh::TRubezhConfig& record) {
  // Created at a valid address; the record's own, possibly below 1, is written afterwards.
  const std::string address = record.Address < 1 ? "1" : std::to_string(record.Address);
  NodeTreeItem* created = controller_.AddRange(parent, &TRubezhItem::Class, false, address);
  // AddRange enables it; the import enables it when it ends.
  window_.SaveAction().setEnabled(false);
  if (!created)
    return nullptr;
  ++changes_.Created;
  auto& item = static_cast<TRubezhItem&>(*created->Data());
  Apply(item, record, true, true);
  if (record.Kind == host::node_kind::kZone)
    zones_->Add(item);
  else
    devices_->Add(item, record);
  return created;
}

void RubezhImport::Apply(TRubezhItem& item, const rubezh::TRubezhConfig& record, bool rename,
                         bool created) {
  // Only ApplyConfigToNode gives an item a record's document, and each record has its own.
  if (item.Params == record.Params)
    return;
  ApplyConfigToNode(item, record, rename, created, *devices_);
}

bool RubezhImport::Aborted() {
  if (!aborted_)
    aborted_ = dialogue_.AbortRequested();
  return aborted_;
}

void RubezhImport::Step() {
  dialogue_.StepProgress();
  if (counter_ % kRecordsPerRepaint == 0)
    lock_->RepaintTree();
  if (counter_ % kRecordsPerEventRun == 0)
    dialogue_.KeepResponsive();
  ++counter_;
}

}  // namespace pyratune
