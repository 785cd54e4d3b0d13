#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QMetaObject>
#include <QStyleOptionViewItem>

#include "configurator/framework/NodeClasses.h"
#include "configurator/framework/TListNodes.h"

class QMenu;
class QAction;

namespace pyratune {

class ControllerWindow;
class TCustomNodeData;
class NodeTreeItem;

// The tree-node controller: stands between the configuration window, its tree view and the node
// model. It fills the tree, decides which actions the current node offers, builds the add menu,
// adds one, several or a range of nodes, deletes with confirmation and saves. It keeps the current
// node; the window changes it (SetCurrent) when the tree's selection changes.
//
// It owns nothing: tree nodes belong to the tree view, node objects to the model, pages to the
// window (which closes them through CloseFrame). Add, delete and save operations do not catch:
// their update brackets, cursor and actSave are restored in every case and the failure goes on to
// the window. UI thread only; it lives from the window's creation to its destruction.
class TCustomDeviceNode {
 public:
  explicit TCustomDeviceNode(ControllerWindow& window);
  virtual ~TCustomDeviceNode();
  TCustomDeviceNode(const TCustomDeviceNode&) = delete;
  TCustomDeviceNode& operator=(const TCustomDeviceNode&) = delete;

  // AddNode with the same arguments.
  virtual NodeTreeItem* AddRootNode(NodeTreeItem* parent, TCustomNodeData* node);
  // A modal yes/no question owned by the window, caption "Подтверждение"; true for Yes.
  virtual bool Confirm(const std::string& text);
  // Adds every driver of the root at the top level, each expanded one level, letting the event
  // loop run once per 200 drivers.
  virtual void BuildTree();
  // BuildTree from a fresh count, then one run of the event loop.
  virtual void FillTree();
  // Enables actSave; the pages' change notification is bound to it.
  virtual void MarkModified();
  // Saves every driver's subtree (SaveNode) and brings the window to the front after each. A
  // failure enables actSave again (what was not committed is still unsaved) and goes on.
  virtual void SaveAll();
  // The look of a node taking part in a multi-node edit: underlined while hot, black on silver.
  // Nothing for a node without text.
  virtual void DrawMultiNode(const NodeTreeItem& node, QStyleOptionViewItem& option);
  // After a page has closed: when it edited several nodes, the window forgets them and the tree
  // is repainted.
  virtual void EndMultiEdit(bool multi);
  // Saves the children's subtrees first, then the node itself when it is modified or a driver.
  virtual void SaveNode(TCustomNodeData& node);
  // Fills pmAdd with the add commands among `item`'s sub-items that `node` offers; whether any
  // sub-item remains offered.
  virtual bool FillAddMenu(QAction& item, TCustomNodeData& node);
  // The tree nodes the user has selected: those of the list page's selected items while its list
  // has the focus, else the tree's selected node. Null when there are none.
  virtual std::unique_ptr<TListNodes> GetCurrentListNodes();
  // Closes the current node's page.
  virtual void CloseFrame();
  virtual void DeleteNodeData(TCustomNodeData* node);
  // Asks and deletes: a single list node with children loses its children, any other single node
  // goes with its subtree, several nodes all go. Nothing happens without confirmation.
  virtual void DeleteNodes(std::unique_ptr<TListNodes> nodes);
  // Deletes without asking, with the hourglass cursor. A node whose ancestor is in the list goes
  // with that ancestor.
  virtual void DoDeleteNodes(TListNodes& nodes);
  // Puts `node` and its subtree into the tree view below `parent` (top level without one); the new
  // tree node, or null without a node.
  virtual NodeTreeItem* AddNode(NodeTreeItem* parent, TCustomNodeData* node);
  // Adapts the window's actions and menus to `node` (none: nothing offered); gives pmDrvs.
  virtual QMenu& UpdateActions(TCustomNodeData* node);

  // Adds up to `count` items at the lowest free addresses of `node`'s object, one after another;
  // the last new tree node. The item class defaults to the object's ItemClass.
  NodeTreeItem* AddSeveral(NodeTreeItem& node, const DeviceNodeFactory* itemClass, int count);
  // A new child tree node with `text` showing `data` (top level without a parent).
  NodeTreeItem* AddTreeNode(NodeTreeItem* parent, const std::string& text, TCustomNodeData& data);
  // Without range text: one item at the first free address, selected and expanded. With one
  // ("5", "3-7"): one item per address of the range, skipping used addresses when asked, when the
  // whole range lies within the object's address range. The last new tree node, or null.
  NodeTreeItem* AddRange(NodeTreeItem& node, const DeviceNodeFactory* itemClass, bool skipUsed,
                         const std::optional<std::string>& rangeText);
  // One new item of `itemClass` below `parent` (at `address` when it is 0 or more, else at the
  // parent's free address), named `name` when given, and its tree node.
  NodeTreeItem* CreateChild(TCustomNodeData& parent, NodeTreeItem* parentNode,
                            const DeviceNodeFactory& itemClass, LONG address,
                            const std::optional<std::string>& name);

  // For the window's DeleteNode: deletes the host data of every node object of `node`'s subtree,
  // children before their parents.
  void DeleteSubtreeData(NodeTreeItem& node);

  TCustomNodeData* Current() const { return current_; }
  // The window's tree-change processing sets it.
  void SetCurrent(TCustomNodeData* node) { current_ = node; }

 private:
  // Drivers added while filling since the event loop last ran.
  std::uint8_t addCounter_ = 0;
  TCustomNodeData* current_ = nullptr;
  ControllerWindow& window_;
  QMetaObject::Connection addButtonClicks_;
};

}  // namespace pyratune
