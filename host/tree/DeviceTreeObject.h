#pragma once

#include <functional>
#include <memory>

#include "common/com/ComObject.h"
#include "common/host/DeviceTree.h"
#include "host/tree/TreeModel.h"

namespace host::tree {

// The device tree service of a core (IBCore 4), also answering IBSubDeviceFilter.
//
// What this host decides where the contract leaves it open:
//   3  GetNode: the root is id 0; an unknown id answers S_OK with a null node.
//   5  StoreSubtree: commits the subtree of the driver node that the given node belongs to, in
//      one transaction (the whole tree for the root).
//   6  GetDriverNode: the driver node with that id; S_OK and null when the id names no driver
//      node.
//   7  GetDriverList: every driver node (the root's children), in creation order.
//   11 ConfigurationChanged: reported to the core's observers; the core then hands the drivers
//      of that type their new registry.
//   12 GetDriverNodes: the driver nodes of that driver type.
//   Filter (IBSubDeviceFilter 3): the nodes of the list whose kind equals `number`, in order.
//      Driver nodes have kind 26 here, so filtering the list of 12 by 26 gives the driver nodes.
//   Reserved positions answer E_NOTIMPL.
// Thread-safe (the model locks).
class DeviceTreeObject : public com::ComObject<IBDeviceTree, IBSubDeviceFilter> {
 public:
  using ConfigurationListener = std::function<void(LONG driverType, LONG argument)>;

  DeviceTreeObject(std::shared_ptr<TreeModel> model, ConfigurationListener onConfigurationChanged)
      : model_(std::move(model)), onConfigurationChanged_(std::move(onConfigurationChanged)) {}

  HRESULT STDMETHODCALLTYPE GetNode(LONG nodeId, IBSubDevice** node) override;
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE StoreSubtree(IBSubDevice* driverNode) override;
  HRESULT STDMETHODCALLTYPE GetDriverNode(LONG driverId, IBSubDevice** node) override;
  HRESULT STDMETHODCALLTYPE GetDriverList(IBSubDeviceList** drivers) override;
  HRESULT STDMETHODCALLTYPE Reserved8() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved9() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ConfigurationChanged(LONG driverType, LONG argument) override;
  HRESULT STDMETHODCALLTYPE GetDriverNodes(LONG driverType, IBSubDeviceList** drivers) override;

  HRESULT STDMETHODCALLTYPE Filter(IBSubDeviceList* list, LONG number,
                                   IBSubDeviceList** result) override;

 private:
  std::shared_ptr<TreeModel> model_;
  const ConfigurationListener onConfigurationChanged_;
};

}  // namespace host::tree
