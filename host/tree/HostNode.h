#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "common/com/ComPtr.h"
#include "common/com/Unknown.h"
#include "common/host/DeviceTree.h"

// Interfaces that only this host's own objects answer. They let one host object recognise
// another (a node of its own tree, a list it can reorder) where the contract passes bare
// interface pointers; a foreign object simply does not answer them.
namespace host::tree {

class TreeModel;

struct IHostNode : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{E101B636-D653-467A-9815-64271ED53574}");
  using BaseInterface = IUnknown;

  virtual const TreeModel* Model() const = 0;
  virtual LONG NodeId() const = 0;

 protected:
  ~IHostNode() = default;
};

using NodeItems = std::vector<com::ComPtr<IBSubDevice>>;

struct IHostNodeList : IUnknown {
  static constexpr IID Iid = com::MakeGuid("{51447A5A-AF52-4F7B-B6C4-3181D068C8A3}");
  using BaseInterface = IUnknown;

  // Runs `reorder` on the items under the list's lock.
  virtual void Reorder(const std::function<void(NodeItems&)>& reorder) = 0;

 protected:
  ~IHostNodeList() = default;
};

// The id of `node` in `model`. Throws HostError: E_POINTER for null, E_INVALIDARG for a node that
// is not one of this tree's.
LONG NodeIdIn(const TreeModel& model, IBSubDevice* node);

}  // namespace host::tree
