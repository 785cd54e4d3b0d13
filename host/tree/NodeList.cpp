/*
 * Serves a vector of node handles fixed at construction. GetCount, GetItem and Reorder each hold
 * mutex_, so a sort cannot run in the middle of a read. MakeNodeList wraps each model id in a
 * fresh handle.
 */
#include "host/tree/NodeList.h"

#include "host/base/HostMethod.h"
#include "host/tree/NodeObject.h"

namespace host::tree {

HRESULT NodeList::GetCount(LONG* count) {
  return HostMethod([&] {
    std::lock_guard lock(mutex_);
    OutArgument(count) = static_cast<LONG>(items_.size());
  });
}

HRESULT NodeList::GetItem(LONG index, IUnknown** node) {
  return HostMethod([&] {
    auto& out = OutArgument(node);
    out = nullptr;
    std::lock_guard lock(mutex_);
    // Example: with 3 items, index 3 fails as outside 0..2; an empty list reports 0..-1.
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) {
      throw HostError(E_INVALIDARG, "list index " + std::to_string(index) + " outside 0.." +
                                        std::to_string(static_cast<long>(items_.size()) - 1));
    }
    // QueryInterface adds the reference the caller owns, and its HRESULT becomes the method's.
    return items_[static_cast<std::size_t>(index)]->QueryInterface(IUnknown::Iid,
                                                                   reinterpret_cast<void**>(&out));
  });
}

void NodeList::Reorder(const std::function<void(NodeItems&)>& reorder) {
  std::lock_guard lock(mutex_);
  reorder(items_);
}

com::ComPtr<IBSubDeviceList> MakeNodeList(const std::shared_ptr<TreeModel>& model,
                                          const std::vector<LONG>& ids) {
  NodeItems items;
  items.reserve(ids.size());
  // Ids are not checked here; a handle of a missing node fails on its first call.
  for (const LONG id : ids)
    items.push_back(MakeNode(model, id));
  return com::MakeCom<NodeList>(std::move(items));
}

}  // namespace host::tree
