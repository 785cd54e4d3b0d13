#pragma once

#include <memory>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include "configurator/framework/ControllerWindow.h"
#include "configurator/framework/MenuItemAction.h"
#include "configurator/framework/TCustomDeviceNode.h"

namespace pyratune::testing_support {

// A configuration window of real widgets around the tree controller: the tree view, the context
// menu pmDrvs (miAddNode, miDeleteNode, miProperties, miLoadFromFile, each bound to its action),
// pmAdd, tbAdd and the actions, with the component names the controller looks for. Selecting a
// tree node makes its object the controller's current node and adapts the actions, as the
// configuration window does; deleting a node deletes its host data, its tree nodes and its
// objects. Records what the controller asks of it.
class TestWindow : public QWidget, public ControllerWindow {
 public:
  explicit TestWindow(TDrvsNodeData* root);
  ~TestWindow() override;

  TCustomDeviceNode& Controller() { return *controller_; }
  void SetRoot(TDrvsNodeData* root) { root_ = root; }

  // A menu item without action in pmDrvs whose sub-items are bound to `actions`.
  MenuItemAction& AddSubmenu(const QString& caption, const std::vector<QAction*>& actions);
  // The pmDrvs item bound to `action`.
  MenuItemAction& ItemOf(const QAction& action);

  QWidget& Form() override { return *this; }
  QTreeWidget& TreeView() override { return tree_; }
  QMenu& DrvsMenu() override { return drvsMenu_; }
  QMenu& AddMenu() override { return addMenu_; }
  QToolButton& AddButton() override { return addButton_; }
  QAction& AddAction() override { return *actAdd_; }
  QAction& DeleteAction() override { return *actDelete_; }
  QAction& PropertiesAction() override { return *actProperties_; }
  QAction& LoadFromFileAction() override { return *actLoadFromFile_; }
  QAction& SaveAction() override { return *actSave_; }
  TDrvsNodeData* Root() override { return root_; }
  void TreeViewChange(NodeTreeItem* node) override;
  void DeleteNode(NodeTreeItem& node) override;
  void ShowAddMenu() override { ++ShowAddMenuCalls; }
  void ForgetMultiNodes() override { ++ForgetMultiNodesCalls; }

  int ShowAddMenuCalls = 0;
  int ForgetMultiNodesCalls = 0;
  int TreeViewChanges = 0;

 private:
  QAction* MakeAction(const char* name, const QString& caption);

  TDrvsNodeData* root_;
  QTreeWidget tree_;
  QMenu drvsMenu_;
  QMenu addMenu_;
  QToolButton addButton_;
  QAction* actAdd_;
  QAction* actDelete_;
  QAction* actProperties_;
  QAction* actLoadFromFile_;
  QAction* actSave_;
  std::vector<std::unique_ptr<QMenu>> submenus_;
  std::unique_ptr<TCustomDeviceNode> controller_;
};

}  // namespace pyratune::testing_support
