/*
 * Implements the tree-node controller on top of the window's widgets and the node model. Filling
 * walks the root's driver objects and mirrors each subtree into NodeTreeItems through AddNode;
 * adding creates node objects through a DeviceNodeFactory (CreateChild) and mirrors them the same
 * way. UpdateActions and FillAddMenu show or hide each menu entry by whether the node's Actions
 * list names the bound action, enabling add only while a free address exists and delete only where
 * CanDelete allows. AddSeveral, AddRange and DoDeleteNodes run inside a TreeUpdateBracket and end
 * with actSave enabled, also when they throw.
 */
#include "configurator/framework/TCustomDeviceNode.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

#include "common/log/LogFile.h"
#include "common/notice/Notice.h"
#include "configurator/framework/AddressRange.h"
#include "configurator/framework/ControllerWindow.h"
#include "configurator/framework/MenuItemAction.h"
#include "configurator/framework/NodePage.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/TDeviceNodeData.h"
#include "configurator/framework/TDrvNodeData.h"
#include "configurator/framework/TDrvsNodeData.h"
#include "configurator/framework/TListNodeData.h"
#include "configurator/framework/TreeUpdateBracket.h"
#include "configurator/framework/WaitCursor.h"

namespace pyratune {

namespace {

// addCounter_ is a uint8_t, so this must stay below 256 or the equality test in BuildTree could
// never hold.
constexpr int kDriversPerEventLoopRun = 200;

// FillAddMenu matches these as substrings of an action's object name, UpdateActions by equality.
constexpr QLatin1String kAddAction("actAdd");
constexpr QLatin1String kDeleteAction("actDelete");

QString Tr(const char* text) {
  return QCoreApplication::translate("TCustomDeviceNode", text);
}

// A node offers an action only when its Actions list holds the action's object name exactly.
bool Offers(const TCustomNodeData& node, const QAction& action) {
  const std::string name = action.objectName().toStdString();
  return std::find(node.Actions.begin(), node.Actions.end(), name) != node.Actions.end();
}

bool IsList(const TCustomNodeData& node) {
  return dynamic_cast<const TListNodeData*>(&node) != nullptr;
}

bool HasChildNodes(const TCustomNodeData& node) {
  return node.GetTreeNode() && node.GetTreeNode()->childCount() > 0;
}

// Delete is offered on a list only while it holds something to delete.
bool CanDelete(const TCustomNodeData& node) {
  return !IsList(node) || HasChildNodes(node);
}

// The levels of the list nodes: below a driver, below a device of a list, and so on.
bool IsListLevel(int level) {
  // Level counts from 0 at a driver, so lists sit at the odd depths 1, 3 and 5; a node at depth 7
  // or deeper is never treated as a list level here.
  return level == 1 || level == 3 || level == 5;
}

// Enables actSave when the scope ends, however it ends.
class EnableSaveOnExit {
 public:
  explicit EnableSaveOnExit(QAction& save) : save_(save) {}
  ~EnableSaveOnExit() { save_.setEnabled(true); }
  EnableSaveOnExit(const EnableSaveOnExit&) = delete;
  EnableSaveOnExit& operator=(const EnableSaveOnExit&) = delete;

 private:
  QAction& save_;
};

MenuItemAction* MenuItemBoundTo(QMenu& menu, const QAction& action) {
  for (QAction* entry : menu.actions()) {
    auto* item = qobject_cast<MenuItemAction*>(entry);
    if (item && item->Action() == &action)
      return item;
  }
  return nullptr;
}

}  // namespace

TCustomDeviceNode::TCustomDeviceNode(ControllerWindow& window) : window_(window) {
  // While tbAdd is a drop-down button it has no action of its own: its click opens pmAdd.
  QToolButton& addButton = window_.AddButton();
  // The button is the connection's context, so the connection also ends if the button goes first;
  // the destructor disconnects it when the controller goes first, because the lambda captures
  // this.
  addButtonClicks_ = QObject::connect(&addButton, &QToolButton::clicked, &addButton, [this] {
    if (!window_.AddButton().defaultAction())
      window_.ShowAddMenu();
  });
}

TCustomDeviceNode::~TCustomDeviceNode() {
  QObject::disconnect(addButtonClicks_);
}

NodeTreeItem* TCustomDeviceNode::AddRootNode(NodeTreeItem* parent, TCustomNodeData* node) {
  return AddNode(parent, node);
}

bool TCustomDeviceNode::Confirm(const std::string& text) {
  const notice::Question question{text, Tr("Подтверждение").toStdString(),
                                  notice::NoticeIcon::Question, notice::Buttons::YesNo};
  return notice::Ask(question) == notice::Answer::Yes;
}

void TCustomDeviceNode::BuildTree() {
  TDrvsNodeData* root = window_.Root();
  if (!root)
    return;
  for (TCustomNodeData* driver : root->Children()) {
    NodeTreeItem* node = AddRootNode(nullptr, driver);
    // After every 200th driver the event loop runs once and the count restarts; for example, 450
    // drivers from a fresh count give two runs inside BuildTree.
    if (++addCounter_ == kDriversPerEventLoopRun) {
      QCoreApplication::processEvents();
      addCounter_ = 0;
    }
    if (node)
      node->setExpanded(true);
  }
}

void TCustomDeviceNode::FillTree() {
  // Resetting first makes the first event-loop run come exactly after 200 drivers; BuildTree
  // called alone carries on the count of an earlier fill.
  addCounter_ = 0;
  BuildTree();
  QCoreApplication::processEvents();
}

void TCustomDeviceNode::MarkModified() {
  window_.SaveAction().setEnabled(true);
}

void TCustomDeviceNode::SaveAll() {
  TDrvsNodeData* root = window_.Root();
  if (!root)
    return;
  try {
    // Drivers are saved in order; a throw stops at the failing driver, and the drivers before it
    // stay committed.
    for (TCustomNodeData* driver : root->Children()) {
      SaveNode(*driver);
      // The wait window of the driver's commit stood above the host's windows.
      QWidget& form = window_.Form();
      form.raise();
      form.activateWindow();
    }
  } catch (...) {
    MarkModified();
    throw;
  }
}

void TCustomDeviceNode::DrawMultiNode(const NodeTreeItem& node, QStyleOptionViewItem& option) {
  if (node.text(0).isEmpty())
    return;
  if (option.state & QStyle::State_MouseOver)
    option.font.setUnderline(true);
  option.palette.setColor(QPalette::Text, Qt::black);
  option.palette.setColor(QPalette::HighlightedText, Qt::black);
  option.backgroundBrush = QColor(192, 192, 192);
}

void TCustomDeviceNode::EndMultiEdit(bool multi) {
  if (!multi)
    return;
  window_.ForgetMultiNodes();
  window_.TreeView().viewport()->update();
}

void TCustomDeviceNode::SaveNode(TCustomNodeData& node) {
  for (TCustomNodeData* child : node.Children())
    SaveNode(*child);
  if (node.IsModified() || dynamic_cast<TDrvNodeData*>(&node))
    node.Save();
}

bool TCustomDeviceNode::FillAddMenu(QAction& item, TCustomNodeData& node) {
  QMenu& addMenu = window_.AddMenu();
  // pmAdd is cleared before the early return, so an item without a submenu leaves pmAdd empty and
  // gives false.
  addMenu.clear();
  bool offered = false;
  if (!item.menu())
    return offered;
  // An entry bound to no action is disabled and hidden. An entry whose action the node does not
  // offer disables that action and is hidden. Other actions keep their current enabled state
  // unless they are add or delete commands.
  for (QAction* entry : item.menu()->actions()) {
    auto* subItem = qobject_cast<MenuItemAction*>(entry);
    QAction* action = subItem ? subItem->Action() : nullptr;
    if (!action) {
      entry->setEnabled(false);
      entry->setVisible(false);
      continue;
    }
    if (!Offers(node, *action)) {
      action->setEnabled(false);
      subItem->setVisible(false);
      continue;
    }
    const QString name = action->objectName();
    // Because this is a substring match, any action whose name includes "actAdd" counts as an add
    // command, and likewise for "actDelete".
    if (name.contains(kAddAction))
      action->setEnabled(node.GetFreeAddress() != -1);
    else if (name.contains(kDeleteAction))
      action->setEnabled(CanDelete(node));
    if (!action->isEnabled()) {
      subItem->setVisible(false);
      continue;
    }
    subItem->setVisible(true);
    offered = true;
    // offered turns true for any visible entry, add command or not, but only add commands get a
    // copy in pmAdd, carrying the entry's text and image.
    if (name.contains(kAddAction)) {
      auto* copy = new MenuItemAction(*action, &addMenu);
      copy->setText(subItem->text());
      copy->SetImageIndex(subItem->ImageIndex());
      addMenu.addAction(copy);
    }
  }
  return offered;
}

std::unique_ptr<TListNodes> TCustomDeviceNode::GetCurrentListNodes() {
  auto nodes = std::make_unique<TListNodes>();
  try {
    if (current_ && current_->GetFrame()) {
      auto* selected = static_cast<NodeTreeItem*>(window_.TreeView().currentItem());
      // The list page's selection wins over the tree's current item. Selected items without a tree
      // node are skipped, and only when that leaves nothing is the tree's current item used.
      const auto listSelection = current_->GetFrame()->FocusedListSelection();
      if (listSelection) {
        for (const TCustomNodeData* item : *listSelection) {
          if (item->GetTreeNode())
            nodes->Add(item->GetTreeNode());
        }
      }
      if (nodes->Count() == 0 && selected)
        nodes->Add(selected);
    }
  } catch (...) {
    // Any failure drops what was collected and leads to a null result, logged rather than thrown.
    nodes = std::make_unique<TListNodes>();
    logging::LogText("TCustomDeviceNode.GetCurrentListNodes: Exception");
  }
  if (nodes->Count() == 0)
    return nullptr;
  return nodes;
}

void TCustomDeviceNode::CloseFrame() {
  if (!current_ || !current_->GetFrame())
    return;
  NodePage* page = current_->GetFrame();
  // Multi is read before the page is deleted, and the frame is cleared afterwards, so the node
  // holds no pointer to the freed page.
  EndMultiEdit(page->Multi());
  delete page;
  current_->SetFrame(nullptr);
}

void TCustomDeviceNode::DeleteNodeData(TCustomNodeData* node) {
  if (node)
    node->Delete();
}

void TCustomDeviceNode::DeleteNodes(std::unique_ptr<TListNodes> nodes) {
  if (!nodes || nodes->Count() == 0)
    return;
  QString question;
  if (nodes->Count() == 1) {
    NodeTreeItem* node = nodes->Item(0);
    // A single list-level node with children is replaced by its children; for example, a list
    // holding 3 items becomes a 3-node list, while the question still names the list node.
    if (node->childCount() > 0 && IsListLevel(node->Level())) {
      question = Tr("Удалить всё содержимое [%1]?").arg(node->text(0));
      // The list node stays; its contents go.
      nodes = std::make_unique<TListNodes>();
      for (int index = 0; index < node->childCount(); ++index)
        nodes->Add(node->ChildNode(index));
    } else {
      question = Tr("Удалить [%1]?").arg(node->text(0));
    }
  } else {
    // With several nodes the question shows only their count, not their names.
    question = Tr("Удалить выделенные объекты [%1]?").arg(nodes->Count());
  }
  if (Confirm(question.toStdString()))
    DoDeleteNodes(*nodes);
}

void TCustomDeviceNode::DoDeleteNodes(TListNodes& nodes) {
  const WaitCursor hourglass;
  // Deleting a node deletes the nodes below it, so only the topmost of the listed ones are
  // deleted one by one.
  std::unordered_set<const QTreeWidgetItem*> listed;
  // For example, with A, its child B and an unrelated C listed, B's ancestor A is listed, so only
  // A and C are deleted one by one and B goes with A.
  for (std::size_t index = 0; index < nodes.Count(); ++index)
    listed.insert(nodes.Item(index));
  std::vector<NodeTreeItem*> topmost;
  for (std::size_t index = 0; index < nodes.Count(); ++index) {
    NodeTreeItem* node = nodes.Item(index);
    bool belowListed = false;
    for (const QTreeWidgetItem* above = node->parent(); above && !belowListed;
         above = above->parent())
      belowListed = listed.contains(above);
    if (!belowListed)
      topmost.push_back(node);
  }
  // The failure is held until the try block has ended, which closes the update bracket, so
  // MarkModified and TreeViewChange run on a live view before it is rethrown.
  std::exception_ptr failure;
  try {
    const TreeUpdateBracket update(window_.TreeView());
    for (NodeTreeItem* node : topmost)
      window_.DeleteNode(*node);
  } catch (...) {
    failure = std::current_exception();
  }
  // Also after a failure: the page shows what remains.
  MarkModified();
  window_.TreeViewChange(current_ ? current_->GetTreeNode() : nullptr);
  if (failure)
    std::rethrow_exception(failure);
}

NodeTreeItem* TCustomDeviceNode::AddNode(NodeTreeItem* parent, TCustomNodeData* node) {
  if (!node)
    return nullptr;
  // The subtree is built before it joins the view, so that the view takes it in at once.
  auto* treeNode = new NodeTreeItem(*node);
  // The object is pointed at its item before its children are added, so every object in the
  // subtree finds its item by the time the subtree joins the view.
  node->SetTreeNode(treeNode);
  for (TCustomNodeData* child : node->Children())
    AddNode(treeNode, child);
  if (parent)
    parent->addChild(treeNode);
  else
    window_.TreeView().addTopLevelItem(treeNode);
  return treeNode;
}

QMenu& TCustomDeviceNode::UpdateActions(TCustomNodeData* node) {
  QMenu& drvsMenu = window_.DrvsMenu();
  // Without a node the four main actions are disabled and the load and properties entries are
  // hidden from pmDrvs; every other entry keeps its state.
  if (!node) {
    for (QAction* action : {&window_.AddAction(), &window_.DeleteAction(),
                            &window_.LoadFromFileAction(), &window_.PropertiesAction()})
      action->setEnabled(false);
    for (QAction* action : {&window_.LoadFromFileAction(), &window_.PropertiesAction()}) {
      if (MenuItemAction* item = MenuItemBoundTo(drvsMenu, *action))
        item->setVisible(false);
    }
    return drvsMenu;
  }
  for (QAction* entry : drvsMenu.actions()) {
    auto* item = qobject_cast<MenuItemAction*>(entry);
    if (!item)
      continue;
    if (QAction* action = item->Action()) {
      if (!Offers(*node, *action)) {
        action->setEnabled(false);
        item->setVisible(false);
        continue;
      }
      // Exact name equality here, unlike FillAddMenu's substring match. Each offered entry ends up
      // visible just when its action is enabled.
      if (action->objectName() == kAddAction)
        action->setEnabled(node->GetFreeAddress() != -1);
      else if (action->objectName() == kDeleteAction)
        action->setEnabled(CanDelete(*node));
      else
        action->setEnabled(true);
      item->setVisible(action->isEnabled());
      continue;
    }
    // An entry bound to no action is the add submenu. When FillAddMenu finds anything offered,
    // tbAdd becomes a split button opening pmAdd with no default action, so the constructor's
    // click handler opens the menu; otherwise tbAdd goes back to plain actAdd, enabled as that
    // action is. If there are several such entries, the last one decides, because FillAddMenu
    // clears pmAdd each time.
    QToolButton& addButton = window_.AddButton();
    QAction& addAction = window_.AddAction();
    if (FillAddMenu(*item, *node)) {
      item->setEnabled(true);
      item->setVisible(true);
      addButton.setDefaultAction(nullptr);
      addButton.setMenu(&window_.AddMenu());
      addButton.setPopupMode(QToolButton::MenuButtonPopup);
      addButton.setEnabled(true);
    } else {
      item->setEnabled(false);
      item->setVisible(false);
      addButton.setMenu(nullptr);
      addButton.setPopupMode(QToolButton::DelayedPopup);
      addButton.setDefaultAction(&addAction);
      addButton.setEnabled(addAction.isEnabled());
    }
  }
  return drvsMenu;
}

NodeTreeItem* TCustomDeviceNode::AddSeveral(NodeTreeItem& node, const DeviceNodeFactory* itemClass,
                                            int count) {
  const EnableSaveOnExit enableSave(window_.SaveAction());
  const TreeUpdateBracket update(window_.TreeView());
  TCustomNodeData& parent = *node.Data();
  if (!itemClass)
    itemClass = parent.ItemClass;
  NodeTreeItem* last = nullptr;
  if (!itemClass)
    return last;
  for (int made = 0; made < count; ++made) {
    // The free address is asked for again each round, so the next round can pick the next address
    // once the previous item is among parent's children. When none is left (-1), the round creates
    // nothing and last stays the previous item.
    const LONG address = parent.GetFreeAddress();
    if (address != -1)
      last = CreateChild(parent, &node, *itemClass, address, std::nullopt);
  }
  return last;
}

NodeTreeItem* TCustomDeviceNode::AddTreeNode(NodeTreeItem* parent, const std::string& text,
                                             TCustomNodeData& data) {
  auto* node = new NodeTreeItem(data);
  node->SetText(text);
  if (parent)
    parent->addChild(node);
  else
    window_.TreeView().addTopLevelItem(node);
  return node;
}

NodeTreeItem* TCustomDeviceNode::AddRange(NodeTreeItem& node, const DeviceNodeFactory* itemClass,
                                          bool skipUsed,
                                          const std::optional<std::string>& rangeText) {
  const EnableSaveOnExit enableSave(window_.SaveAction());
  const TreeUpdateBracket update(window_.TreeView());
  TCustomNodeData& parent = *node.Data();
  if (!itemClass)
    itemClass = parent.ItemClass;
  if (!itemClass)
    return nullptr;
  if (!rangeText) {
    // -1 leaves the address to the creation, which takes the first free one.
    NodeTreeItem* created = CreateChild(parent, &node, *itemClass, -1, std::nullopt);
    window_.TreeView().setCurrentItem(created);
    created->setExpanded(true);
    return created;
  }
  const TAddressRange range = ParseAddressRange(*rangeText);
  // For example, "3-7" under a parent accepting 1 to 127 gives five items at 3 to 7; a range that
  // pokes out at either end adds nothing rather than being clipped.
  if (range.Last < range.First || range.First < parent.MinAddress ||
      range.Last > parent.GetMaxAddress())
    return nullptr;
  NodeTreeItem* last = nullptr;
  // With skipUsed, a range whose addresses are all taken creates nothing and gives null.
  for (std::int64_t address = range.First; address <= range.Last; ++address) {
    if (skipUsed && parent.IsAddressUsed(static_cast<LONG>(address)))
      continue;
    last = CreateChild(parent, &node, *itemClass, static_cast<LONG>(address), std::nullopt);
  }
  return last;
}

NodeTreeItem* TCustomDeviceNode::CreateChild(TCustomNodeData& parent, NodeTreeItem* parentNode,
                                             const DeviceNodeFactory& itemClass, LONG address,
                                             const std::optional<std::string>& name) {
  // The item is created as new and without a host node. The address is written again after
  // creation and the name set last, so both hold whatever the creation's defaults chose.
  TCustomNodeData* item = itemClass.CreateAddressed(nullptr, &parent, true, address);
  if (name)
    item->SetName(*name);
  if (address >= 0)
    item->Address = address;
  return AddNode(parentNode, item);
}

void TCustomDeviceNode::DeleteSubtreeData(NodeTreeItem& node) {
  for (int index = 0; index < node.childCount(); ++index)
    DeleteSubtreeData(*node.ChildNode(index));
  DeleteNodeData(node.Data());
}

}  // namespace pyratune
