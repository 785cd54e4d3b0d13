#pragma once

#include <memory>

#include "configurator/framework/TCustomNodeData.h"

namespace pyratune {

// One driver: mirrors a driver node of the host and is a top-level node of the tree view. A driver
// node is its own Driver, and its parent is the drivers list.
class TDrvNodeData : public TCustomNodeData {
 public:
  // The node's creation; then Driver is the node itself and DrvsNode its parent.
  void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) override;

  // The common reading, then the host name even when it is empty. Logs failures.
  void GetData() override;

  // The drivers list holding this driver.
  TCustomNodeData* DrvsNode = nullptr;
};

// The class reference of driver class `T`: creates a T and runs its creation.
template <class T>
TDrvNodeData* CreateDriverNode(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent,
                               bool isNew) {
  return RunCreation(std::make_unique<T>(),
                     [&](T& node) { node.Create(std::move(subDevice), parent, isNew); });
}

}  // namespace pyratune
