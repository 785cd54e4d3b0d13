#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/com/ComPtr.h"
#include "common/host/Core.h"
#include "common/host/DeviceTree.h"
#include "configurator/framework/NodeClasses.h"

class QDialog;

namespace pyratune {

class TDrvNodeData;
class NodePage;
class NodeTreeItem;

// One node of the configurator's in-memory tree: mirrors one host node (or, for the root, the
// driver nodes of one driver type), keeps what the user edits, and reads itself from the host and
// writes itself back. Concrete classes set their class-level parameters (NameTemplate,
// Description, ItemClass, ItemKind, MinAddress, MaxAddress, Kind) in their constructors; the
// creation (Create) then reads the node, and afterwards they set FrameClass and ImageIndex.
//
// Ownership: a node owns its children (Children). Destroying a node destroys its subtree once and
// removes it from its living parent's Children; it touches neither the tree view nor the host.
// TreeNode and Frame are back references to objects the tree view and the window own.
//
// UI thread only, except that SaveInThread's worker reads Core and its own host node.
class TCustomNodeData {
 public:
  TCustomNodeData(const TCustomNodeData&) = delete;
  TCustomNodeData& operator=(const TCustomNodeData&) = delete;
  virtual ~TCustomNodeData();

  // ---- Reading and writing ----

  // Reads a node that is new to the host: its host name (possibly empty), a host address that is
  // set, its host kind; an empty name becomes FormatName(-1). Logs failures, never throws.
  virtual void GetDefaultData();
  // Removes the node's data from the host; here: clears Modified.
  virtual void DeleteData();
  // Writes the node's data to the host; here: clears Modified. Host failures throw.
  virtual void SaveData();

  virtual void SetMaxAddress(LONG address) { maxAddress_ = address; }
  virtual LONG GetMaxAddress() const { return maxAddress_; }
  virtual void SetName(std::string name) { Name = std::move(name); }
  // The text describing the node in lists, hints and the info panel.
  virtual std::string GetDescription() const { return Description; }

  // ---- Children and search ----

  virtual TCustomNodeData* GetChild(std::size_t index) const { return children_.at(index); }
  // The first direct child with that address, or null.
  virtual TCustomNodeData* FindChildByAddress(LONG address) const;
  // Depth first below this node: the first node whose host id is `id`, or null. Host failures
  // throw.
  virtual TCustomNodeData* FindById(LONG id) const;
  // Depth first below this node: the first node whose Name is exactly `name`, or null.
  virtual TCustomNodeData* FindByName(std::string_view name) const;

  // ---- Creation ----

  // Runs once, right after construction. Stores the parent (copying its Driver) and the host
  // node; reads the node (GetDefaultData when `isNew` or the host node is nameless, GetData
  // otherwise) and its content (ReadContent, unless the creation made the host node itself); then
  // joins the parent's Children. Children created while reading are already in this node's
  // Children.
  virtual void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew);

  // Adds tree nodes for this node and its subtree below `parent`'s tree node; nothing when the
  // parent has none.
  virtual void AddToTree(TCustomNodeData* parent);

  // ---- Addresses of the children ----

  // From MinAddress to GetMaxAddress(), both included.
  virtual bool IsAddressInRange(LONG address) const;
  // A direct child has that address.
  virtual bool IsAddressUsed(LONG address) const;
  // The lowest address in range that no direct child uses; -1 when there is none.
  virtual LONG GetFreeAddress() const;

  // Reads a node that exists in the host: NameTemplate, then a non-empty host name, a host
  // address that is set, the host kind. Logs failures, never throws.
  virtual void GetData();
  // Reads what the host node holds beyond the node's own values (items, parameters), right after
  // GetData or GetDefaultData: a nameless host node, read as new, keeps what it holds too. Not
  // called for a host node the creation has just made. Here: nothing.
  virtual void ReadContent() {}
  virtual void Save() { SaveData(); }
  virtual void Delete() { DeleteData(); }

  // NameTemplate with its placeholders expanded (see NameTemplate.h); `address` stands for "%A#"
  // when it is 0 or more, else the node's own Address does.
  virtual std::string FormatName(LONG address) const;

  // ---- Plain accessors ----

  NodeTreeItem* GetTreeNode() const { return treeNode_; }
  void SetTreeNode(NodeTreeItem* node) { treeNode_ = node; }
  NodePage* GetFrame() const { return frame_; }
  void SetFrame(NodePage* page) { frame_ = page; }
  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  TCustomNodeData* Parent() const { return parent_; }

  std::size_t GetChildCount() const { return children_.size(); }
  // In creation order.
  const std::vector<TCustomNodeData*>& Children() const { return children_; }
  // Appends `child`, which this node then owns.
  void AddChild(TCustomNodeData& child) { children_.push_back(&child); }
  // Takes `child` out of Children and frees it when `free` is set; its former index, or -1 when
  // it was not a child.
  int RemoveChild(TCustomNodeData* child, bool free);

  // The host id of SubDevice; -1 without one. Host failures throw.
  LONG GetId() const;

  // ---- Background save ----

  // Commits `subDevice`'s driver subtree through `core`'s device tree on a worker thread, while
  // this (UI) thread keeps serving events. A wait window appears when the commit takes longer
  // than WaitWindowDelay; a commit that ends sooner shows nothing. The host's busy flag is set
  // meanwhile. A failed commit throws its error after everything is cleaned up.
  void SaveInThread(const com::ComPtr<IBCore>& core, const com::ComPtr<IBSubDevice>& subDevice);
  // The commit has ended: closes the wait window, or keeps it from being shown. UI thread.
  void CloseProgress();

  // How long a commit may take before its wait window shows. UI thread only; tests change it.
  static std::chrono::milliseconds WaitWindowDelay;

  // ---- Fields (class-level parameters and edited values) ----

  // Caption in the tree and the lists; the host node's name.
  std::string Name;
  // Among its siblings; 0: a new device without an address yet.
  LONG Address = 0;
  // Every node names one; the window creates the page from it.
  const PageClass* FrameClass = nullptr;
  // In the window's tree image list.
  LONG ImageIndex = 0;
  // The host node this object mirrors; may be absent.
  com::ComPtr<IBSubDevice> SubDevice;
  // The default name; may hold address placeholders.
  std::string NameTemplate;
  // The driver node this node belongs to; a driver node points to itself.
  TDrvNodeData* Driver = nullptr;
  // A list node: its parent. A device node: its parent's OwnerDevice.
  TCustomNodeData* OwnerDevice = nullptr;
  // Component names of the window actions this node offers.
  std::vector<std::string> Actions;
  // A list node: the class of the items created in it.
  const DeviceNodeFactory* ItemClass = nullptr;
  // A list node: when non-zero, only host children of this kind are loaded.
  LONG ItemKind = 0;
  std::string Description;
  // Lowest address a child may take (the highest is GetMaxAddress()).
  LONG MinAddress = 0;
  // The host kind (type number) of the node.
  LONG Kind = 0;

 protected:
  TCustomNodeData() = default;

  // Set by a creation that has just made the node's host node itself: that node holds nothing
  // yet, so Create does not read its content back (it would only give what the node starts
  // with), which counts when an import creates thousands of nodes.
  bool createdHostNode_ = false;

 private:
  NodeTreeItem* treeNode_ = nullptr;
  NodePage* frame_ = nullptr;
  bool modified_ = false;
  LONG maxAddress_ = 0;
  TCustomNodeData* parent_ = nullptr;
  std::vector<TCustomNodeData*> children_;
  // Set while this node is being destroyed: its children then need not leave it one by one.
  bool childrenOwning_ = false;

  // The background save. Core is read by the save's worker; the wait window and the "finished"
  // mark are taken under Lock, so that testing the mark and showing the window cannot interleave
  // with marking and closing (both run on the UI thread; Lock is re-entrant because the close
  // runs inside the modal wait that holds it).
  com::ComPtr<IBCore> core_;
  std::recursive_mutex lock_;
  QDialog* progressForm_ = nullptr;  // guarded by lock_; lives while SaveInThread runs
  bool saveFinished_ = false;        // guarded by lock_
};

// Runs the creation of a node just built. Until the creation has added the node to its parent,
// nobody else owns it: a creation that fails destroys it (which also takes it out of its parent's
// Children if it got there). Gives the node, owned by its parent if it has one, else by the caller.
template <class T, class Creation>
T* RunCreation(std::unique_ptr<T> node, Creation&& creation) {
  creation(*node);
  return node.release();
}

}  // namespace pyratune
