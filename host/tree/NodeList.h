#pragma once

#include <mutex>

#include "common/com/ComObject.h"
#include "common/host/DeviceTree.h"
#include "host/tree/HostNode.h"

namespace host::tree {

// An ordered list of node handles, as every list-returning call of the tree hands it out. Its
// items are fixed when it is made; only the sorter reorders them. Thread-safe: `mutex_` guards
// `items_`.
class NodeList : public com::ComObject<IBSubDeviceList, IHostNodeList> {
 public:
  explicit NodeList(NodeItems items) : items_(std::move(items)) {}

  HRESULT STDMETHODCALLTYPE GetCount(LONG* count) override;
  // Index from 0; outside the list E_INVALIDARG. The item is the node's IUnknown.
  HRESULT STDMETHODCALLTYPE GetItem(LONG index, IUnknown** node) override;

  void Reorder(const std::function<void(NodeItems&)>& reorder) override;

 private:
  std::mutex mutex_;
  NodeItems items_;  // guarded by mutex_
};

// Handles of the nodes `ids` of `model`, in that order, as a new list.
com::ComPtr<IBSubDeviceList> MakeNodeList(const std::shared_ptr<TreeModel>& model,
                                          const std::vector<LONG>& ids);

}  // namespace host::tree
