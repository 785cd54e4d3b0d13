/*
 * Builds the test window's actions, menus and widgets, then a controller over the window itself,
 * and sends tree selection changes to that controller. Teardown runs in reverse: the open frame
 * closes, the controller goes, then the tree is cleared with its signals cut.
 */
#include "tests/configurator/support/TestWindow.h"

#include <stdexcept>

#include <QVBoxLayout>

#include "configurator/framework/NodeTreeItem.h"

namespace pyratune::testing_support {

TestWindow::TestWindow(TDrvsNodeData* root)
    : root_(root),
      actAdd_(MakeAction("actAdd", "Добавить")),
      actDelete_(MakeAction("actDelete", "Удалить")),
      actProperties_(MakeAction("actProperties", "Свойства")),
      actLoadFromFile_(MakeAction("actLoadFromFile", "Из файла...")),
      actSave_(MakeAction("actSave", "С&охранить")) {
  // Each of these four actions gets a pmDrvs item bound to it; save gets none.
  for (QAction* action : {actAdd_, actDelete_, actProperties_, actLoadFromFile_})
    drvsMenu_.addAction(new MenuItemAction(*action, &drvsMenu_));
  // Save starts disabled because nothing has changed yet.
  actSave_->setEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(&addButton_);
  layout->addWidget(&tree_);
  addButton_.setDefaultAction(actAdd_);
  // The controller is made last, once every widget and action it looks up exists.
  controller_ = std::make_unique<TCustomDeviceNode>(*this);
  QObject::connect(
      &tree_, &QTreeWidget::currentItemChanged, this,
      [this](QTreeWidgetItem* current) { TreeViewChange(static_cast<NodeTreeItem*>(current)); });
}

TestWindow::~TestWindow() {
  controller_->CloseFrame();
  controller_.reset();
  // The tree's nodes go before the objects they point to.
  QObject::disconnect(&tree_, nullptr, this, nullptr);
  tree_.clear();
}

QAction* TestWindow::MakeAction(const char* name, const QString& caption) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

MenuItemAction& TestWindow::AddSubmenu(const QString& caption,
                                       const std::vector<QAction*>& actions) {
  auto* item = new MenuItemAction(caption, &drvsMenu_);
  auto submenu = std::make_unique<QMenu>();
  for (QAction* action : actions)
    submenu->addAction(new MenuItemAction(*action, submenu.get()));
  item->setMenu(submenu.get());
  // The window keeps the submenu alive in submenus_, while the item only points to it.
  submenus_.push_back(std::move(submenu));
  drvsMenu_.addAction(item);
  return *item;
}

MenuItemAction& TestWindow::ItemOf(const QAction& action) {
  for (QAction* entry : drvsMenu_.actions()) {
    auto* item = qobject_cast<MenuItemAction*>(entry);
    if (item && item->Action() == &action)
      return *item;
  }
  // Only top-level pmDrvs items are searched, so an item inside a submenu is never found here.
  throw std::logic_error("no item bound to " + action.objectName().toStdString());
}

void TestWindow::TreeViewChange(NodeTreeItem* node) {
  ++TreeViewChanges;
  // With no current item, the controller's current node becomes null.
  TCustomNodeData* object = node ? node->Data() : nullptr;
  controller_->SetCurrent(object);
  controller_->UpdateActions(object);
}

void TestWindow::DeleteNode(NodeTreeItem& node) {
  // The host data goes first, then the tree nodes and their objects.
  controller_->DeleteSubtreeData(node);
  FreeTreeNode(&node);
}

}  // namespace pyratune::testing_support
