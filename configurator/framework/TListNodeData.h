#pragma once

#include "configurator/framework/TCustomNodeData.h"

namespace pyratune {

// A list node: a host node whose children are items of one class (ItemClass), such as a device
// list or a zone list. Reading it creates an item for every host child (only those of ItemKind
// when that is set), in ascending order of their addresses.
class TListNodeData : public TCustomNodeData {
 public:
  // Makes the parent the list's OwnerDevice, then the node's creation.
  void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) override;

  // Creates an item for every host child; failures are logged and the items made so far stay.
  void ReadContent() override;
  // Writes the name to the host node, then clears Modified.
  void SaveData() override;

  // Creates an item of ItemClass below `parent`; nothing without an ItemClass.
  virtual void AddItem(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew);
};

}  // namespace pyratune
