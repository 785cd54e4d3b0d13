/*
 * Reads and saves list nodes: ReadContent walks the host children in ascending address order and
 * creates one item per matching child through AddItem, which a derived list may override.
 */
#include "configurator/framework/TListNodeData.h"

#include "common/host/HostNodes.h"
#include "common/log/LogFile.h"
#include "configurator/framework/HostListSorter.h"

namespace pyratune {

void TListNodeData::Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent,
                           bool isNew) {
  // Set before the common creation reads the items, since each device item copies this value as
  // its own OwnerDevice.
  OwnerDevice = parent;
  TCustomNodeData::Create(std::move(subDevice), parent, isNew);
}

void TListNodeData::ReadContent() {
  try {
    if (!SubDevice)
      return;
    for (const auto& item : ChildrenByAddress(*SubDevice.Get())) {
      // With ItemKind 0 every child is taken; with ItemKind 7 a child of kind 5 is skipped.
      if (ItemKind != 0 && host::NodeKind(*item.Get()) != ItemKind)
        continue;
      AddItem(item, this, false);
    }
  } catch (...) {
    logging::LogText("TListNodeData.GetData: Exception");
  }
}

void TListNodeData::SaveData() {
  if (SubDevice)
    host::SetNodeName(*SubDevice.Get(), Name);
  TCustomNodeData::SaveData();
}

void TListNodeData::AddItem(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent,
                            bool isNew) {
  if (ItemClass)
    ItemClass->CreateAddressed(std::move(subDevice), parent, isNew, -1);
}

}  // namespace pyratune
