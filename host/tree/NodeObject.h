#pragma once

#include <memory>

#include "common/com/ComObject.h"
#include "common/host/DeviceTree.h"
#include "host/tree/HostNode.h"
#include "host/tree/TreeModel.h"

namespace host::tree {

// One node of the tree as the plug-ins see it: IBSubDevice for its configuration, IBSubDeviceEx
// for its runtime values. A light handle (the tree model and an id): every call looks the node up
// anew, so a handle of a removed node fails with E_INVALIDARG. Handles are made per request; two
// handles of one node are equal in everything but their address. Thread-safe (the model locks).
//
// What this host decides where the contract leaves it open:
//   7  GetDriverId: the id of the driver node the node belongs to (its own for a driver node,
//      0 for the root).
//   17 GetRelayTarget: the node's station number (stored; default 0, a new node takes its
//      parent's).
//   19 GetDriverType: the driver type of the node's driver node (0 for the root).
//   27 SetOperational: recorded on the node as a configuration edit (committed with it).
//   37 DiscardChanges: drops the uncommitted edits of the node's subtree (see TreeModel).
//   39 CreateChild(kind, argument): `argument` is the new node's address (-1: none; the
//      configurator passes -1 for devices and 0 for member-list nodes); on the root the new node
//      is a driver node and `argument` its driver type. The new node is an uncommitted edit.
//   40 RemoveChild: the child must be a direct child; its subtree and every member entry naming
//      them go (uncommitted).
//   29-34 numbered member lists per owner node: a node is at most once in one list; adding it
//      again keeps its place (S_OK); removing a node that is not there answers S_FALSE.
//   Reserved positions answer E_NOTIMPL.
class NodeObject : public com::ComObject<IBSubDevice, IBSubDeviceEx, IHostNode> {
 public:
  NodeObject(std::shared_ptr<TreeModel> model, LONG id) : model_(std::move(model)), id_(id) {}

  HRESULT STDMETHODCALLTYPE GetId(LONG* id) override;
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAddress(LONG* address) override;
  HRESULT STDMETHODCALLTYPE SetAddress(LONG address) override;
  HRESULT STDMETHODCALLTYPE GetDriverId(LONG* driverId) override;
  HRESULT STDMETHODCALLTYPE Reserved8() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetParent(IBSubDevice** parent) override;
  HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE SetName(BSTR name) override;
  HRESULT STDMETHODCALLTYPE GetKind(LONG* kind) override;
  HRESULT STDMETHODCALLTYPE SetKind(LONG kind) override;
  HRESULT STDMETHODCALLTYPE GetState(LONG* state) override;
  HRESULT STDMETHODCALLTYPE SetState(LONG state) override;
  HRESULT STDMETHODCALLTYPE GetRelayTarget(LONG* target) override;
  HRESULT STDMETHODCALLTYPE Reserved18() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDriverType(LONG* driverType) override;
  HRESULT STDMETHODCALLTYPE Reserved20() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetChildren(IBSubDeviceList** children) override;
  HRESULT STDMETHODCALLTYPE Reserved22() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved23() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved24() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved25() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved26() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetOperational(VARIANT_BOOL operational) override;
  HRESULT STDMETHODCALLTYPE Reserved28() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetGroups(LONG list, IBSubDeviceList** groups) override;
  HRESULT STDMETHODCALLTYPE GetMembers(LONG list, IBSubDeviceList** members) override;
  HRESULT STDMETHODCALLTYPE JoinList(LONG list, IBSubDevice* owner) override;
  HRESULT STDMETHODCALLTYPE AddMember(LONG list, IBSubDevice* member) override;
  HRESULT STDMETHODCALLTYPE Reserved33() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveMember(LONG list, IBSubDevice* member) override;
  HRESULT STDMETHODCALLTYPE Reserved35() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved36() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DiscardChanges() override;
  HRESULT STDMETHODCALLTYPE GetParams(IBParams** params) override;
  HRESULT STDMETHODCALLTYPE CreateChild(LONG kind, LONG argument, IBSubDevice** child) override;
  HRESULT STDMETHODCALLTYPE RemoveChild(IBSubDevice* child) override;

  // IBSubDeviceEx
  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved9() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRuntimeParams(IBParams** params) override;

  // IHostNode
  const TreeModel* Model() const override { return model_.get(); }
  LONG NodeId() const override { return id_; }

 private:
  std::shared_ptr<TreeModel> model_;
  const LONG id_;
};

// A new handle of node `id` (which need not exist).
com::ComPtr<IBSubDevice> MakeNode(const std::shared_ptr<TreeModel>& model, LONG id);

}  // namespace host::tree
