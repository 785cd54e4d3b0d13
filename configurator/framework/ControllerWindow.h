#pragma once

class QAction;
class QMenu;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace pyratune {

class TDrvsNodeData;
class NodeTreeItem;

// What the tree controller needs of its configuration window. The window owns every part it hands
// out; the controller only adapts them. UI thread only.
class ControllerWindow {
 public:
  // The top-level window: owner of the controller's questions, brought to the front after a save.
  virtual QWidget& Form() = 0;
  virtual QTreeWidget& TreeView() = 0;
  // pmDrvs, the tree's context menu; its items are TMenuItems.
  virtual QMenu& DrvsMenu() = 0;
  // pmAdd, the add commands filled by the controller.
  virtual QMenu& AddMenu() = 0;
  // tbAdd.
  virtual QToolButton& AddButton() = 0;
  virtual QAction& AddAction() = 0;           // actAdd
  virtual QAction& DeleteAction() = 0;        // actDelete
  virtual QAction& PropertiesAction() = 0;    // actProperties
  virtual QAction& LoadFromFileAction() = 0;  // actLoadFromFile
  virtual QAction& SaveAction() = 0;          // actSave

  // The root of the node model; null when there is none.
  virtual TDrvsNodeData* Root() = 0;

  // Processes the selection of a tree node again (null: no node), so that the page shows the
  // node's current state.
  virtual void TreeViewChange(NodeTreeItem* node) = 0;
  // Removes one tree node with its subtree: their history entries, their host data
  // (TCustomDeviceNode::DeleteSubtreeData), the tree nodes and their node objects (FreeTreeNode).
  // When the controller's current node goes with them, the window makes the newly selected
  // node current, as for any change of the selection.
  virtual void DeleteNode(NodeTreeItem& node) = 0;
  // Pops up pmAdd below tbAdd (tbAdd's click while it is a drop-down button).
  virtual void ShowAddMenu() = 0;
  // Forgets the tree nodes of the multi-node edit that has just ended.
  virtual void ForgetMultiNodes() = 0;

 protected:
  ~ControllerWindow() = default;
};

}  // namespace pyratune
