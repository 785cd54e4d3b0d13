#pragma once

#include <memory>

#include "configurator/framework/TCustomNodeData.h"

namespace pyratune {

// A device, input, output or zone node, possibly below another device. A device created without a
// host node gets a new one from the host, and a new device without an address takes the lowest
// free address of its parent.
class TDeviceNodeData : public TCustomNodeData {
 public:
  // The device creation: Kind 0 becomes 5; OwnerDevice is the parent's; without a host node a new
  // one is created below the parent's host node (else the owner device's, else the driver's); a
  // new device whose Address is still 0 takes the parent's free address; then the node's
  // creation. A parent is required without a host node. Host failures throw.
  void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) override;

  // Stores a non-negative `address` first, then runs Create.
  void CreateAddressed(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew,
                       LONG address);

  // A new device at `address`: OwnerDevice and the address as above, a missing host node created
  // with the current Kind (without the default kind), then the node's creation as new. Runs none
  // of a derived class's own creation steps.
  void CreateNewAt(com::ComPtr<IBSubDevice> subDevice, LONG address, TCustomNodeData* parent);

  // Writes name, kind and address to the host node (in this order), then clears Modified.
  void SaveData() override;
  // Asks the host node's parent to remove it, then clears Modified.
  void DeleteData() override;

 private:
  // The host node below which a device of this parent is created.
  static IBSubDevice& HostParentFor(const TCustomNodeData& parent);
  void CreateHostNode(TCustomNodeData* parent);
};

// The class reference of device class `T`: creates a T and runs CreateAddressed.
template <class T>
TDeviceNodeData* CreateDeviceNode(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent,
                                  bool isNew, LONG address) {
  return RunCreation(std::make_unique<T>(), [&](T& node) {
    node.CreateAddressed(std::move(subDevice), parent, isNew, address);
  });
}

}  // namespace pyratune
