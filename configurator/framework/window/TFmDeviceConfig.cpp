/*
 * Builds the configuration main window and routes the tree's events through it. Before a selection
 * moves, TreeViewChanging asks the open page whether it may be left. TreeViewChange then applies
 * the page and either hands it on to a node of the same page class or closes it and opens a new
 * one through CreatePage. Each change of the current node is recorded in history_; back, forward
 * and the history menus suppress that recording around their own SelectNode with SkipNextVisit and
 * RecordNextVisit. The controller exists from construction until TearDown, which runs once and
 * stores the settings only for a window that was shown.
 */
#include "configurator/framework/window/TFmDeviceConfig.h"

#include <exception>
#include <set>

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/log/LogFile.h"
#include "common/notice/Notice.h"
#include "configurator/framework/FrameClasses.h"
#include "configurator/framework/MenuItemAction.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/TCustomNodeData.h"
#include "configurator/framework/TDrvsNodeData.h"
#include "configurator/framework/TreeUpdateBracket.h"
#include "configurator/framework/WaitCursor.h"
#include "configurator/framework/controls/BalloonHint.h"
#include "configurator/framework/controls/FormFont.h"
#include "configurator/framework/controls/MenuImages.h"
#include "configurator/framework/controls/QtRussianTexts.h"
#include "configurator/framework/controls/TCountEdit.h"
#include "configurator/framework/controls/TFormAddMultiple.h"
#include "configurator/framework/controls/TRiroRegistry.h"
#include "configurator/framework/pages/TFrmDeviceDefault.h"
#include "configurator/framework/window/NodeTreeView.h"
#include "configurator/framework/window/ViewSettings.h"

namespace pyratune {

namespace {

// Interval of the check that pulls the window back up when its caption slides below the screen's
// usable bottom edge.
constexpr int kPositionCheckMs = 1000;
// Delay after the last move or resize before the hidden balloon hint is shown again; the timer is
// single-shot, so each new event restarts it.
constexpr int kBalloonReshowMs = 300;

// Expands or collapses `item` with everything below it.
void SetExpandedBelow(QTreeWidgetItem& item, bool expanded) {
  item.setExpanded(expanded);
  for (int index = 0; index < item.childCount(); ++index)
    SetExpandedBelow(*item.child(index), expanded);
}

// Whether `node` is `object` or lies below it: found by identity, never dereferenced.
bool Holds(const TCustomNodeData& object, const TCustomNodeData* node) {
  // The nodes are compared by address only, so a node freed while a request waited is never read.
  if (&object == node)
    return true;
  for (const TCustomNodeData* child : object.Children()) {
    if (Holds(*child, node))
      return true;
  }
  return false;
}

}  // namespace

// The widgets are created before the controller, so everything ControllerWindow hands out already
// exists when the controller is constructed with this window.
TFmDeviceConfig::TFmDeviceConfig(TDrvsNodeData* root, NodeClass nodeClass, QWidget* owner)
    : QMainWindow(owner), root_(root) {
  configurator::InstallQtRussianTexts();
  setObjectName(QStringLiteral("fmDeviceConfig"));
  setWindowTitle(tr("Конфигуратор оборудования"));
  setFont(configurator::FormFont());
  setMinimumSize(640, 400);
  resize(726, 518);

  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateTree();
  statusBar()->setObjectName(QStringLiteral("StatusBar"));

  // Without a NodeClass, the framework's own TCustomDeviceNode drives the tree.
  controller_ = nodeClass ? nodeClass(*this) : std::make_unique<TCustomDeviceNode>(*this);

  positionTimer_.setInterval(kPositionCheckMs);
  connect(&positionTimer_, &QTimer::timeout, this, &TFmDeviceConfig::KeepCaptionVisible);
  tmrBaloon_.setObjectName(QStringLiteral("tmrBaloon"));
  tmrBaloon_.setInterval(kBalloonReshowMs);
  tmrBaloon_.setSingleShot(true);
  connect(&tmrBaloon_, &QTimer::timeout, this, [] { configurator::ReshowBalloon(); });
}

TFmDeviceConfig::TFmDeviceConfig(std::unique_ptr<TDrvsNodeData> root, NodeClass nodeClass,
                                 QWidget* owner)
    : TFmDeviceConfig(root.get(), nodeClass, owner) {
  // Only this constructor sets ownedRoot_; root_ already points at the same object through the
  // delegated constructor.
  ownedRoot_ = std::move(root);
}

TFmDeviceConfig::~TFmDeviceConfig() {
  // TearDown returns at once after its first run, so an earlier call from a derived window's
  // destructor is not repeated here.
  TearDown();
}

QTreeWidget& TFmDeviceConfig::TreeView() {
  return *tree_;
}

TFrmDeviceCustom* TFmDeviceConfig::CurrentPage() const {
  const TCustomNodeData* current = controller_ ? controller_->Current() : nullptr;
  // The node's Frame is only taken as a page when it is a TFrmDeviceCustom; anything else gives
  // null.
  return current ? dynamic_cast<TFrmDeviceCustom*>(current->GetFrame()) : nullptr;
}

TFrmDeviceDefault* TFmDeviceConfig::CurrentListPage() const {
  return dynamic_cast<TFrmDeviceDefault*>(CurrentPage());
}

// ---- Showing and closing ----

void TFmDeviceConfig::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // showEvent comes again each time the window is shown again, but the settings and the tree are
  // loaded only on the first.
  if (shown_)
    return;
  shown_ = true;
  FormShow();
}

void TFmDeviceConfig::FormShow() {
  try {
    configurator::TRiroRegistry registry(QStringLiteral("Config"));
    registry.OpenForm(*this);
    registry.RestorePlacement();
    const ViewSettings settings = ViewSettings::Read(registry);
    miStatusBar_->setChecked(settings.StatusBar);
    // Each click handler is called right after its setChecked, so the status bar and the tool bar
    // follow the restored checks.
    miStatusBarClick();
    miCaptions_->setChecked(settings.Captions);
    miCaptionsClick();
    SetViewStyle(settings.ViewStyle);
    miLogoInform_->setChecked(settings.LogoInform);
    miMenuSortByAuto_->setChecked(settings.AutoSort);
    registry.Close();
  } catch (...) {
    // A failure while reading is logged, and the window goes on with the actions as they stood.
    logging::LogText("TfmDeviceConfig.FormShow: Exception");
  }
  try {
    for (const QMenu* menu : findChildren<QMenu*>())
      configurator::ApplyMenuImages(*menu);
  } catch (...) {
    logging::LogText("TfmDeviceConfig.FormShow: Exception");
  }
  // The tree is filled even when the settings or the menu images failed.
  InitTree();
  raise();
  activateWindow();
}

void TFmDeviceConfig::InitTree() {
  // Entries from an earlier fill are dropped before the tree is filled again.
  history_.Clear();
  {
    // The bracket is scoped to FillTree alone, so it has ended before the first item is made
    // current.
    const TreeUpdateBracket update(*tree_);
    controller_->FillTree();
  }
  if (tree_->topLevelItemCount() > 0)
    tree_->setCurrentItem(tree_->topLevelItem(0));
  UpdateHistoryActions();
  // The caption check starts only once the tree has been filled.
  positionTimer_.start();
}

void TFmDeviceConfig::KeepCaptionVisible() {
  const QScreen* display = screen();
  if (!display)
    return;
  // The caption height is the gap between the client top and the frame top. For example, a client
  // top of 130 and a frame top of 100 give 30. With the usable bottom at 1040, the frame top may
  // be at most 1010, so a window at 1020 is moved up to 1010.
  const int captionHeight = geometry().top() - frameGeometry().top();
  const int lowestTop = display->availableGeometry().bottom() - captionHeight;
  if (frameGeometry().top() > lowestTop)
    move(frameGeometry().left(), lowestTop);
}

void TFmDeviceConfig::closeEvent(QCloseEvent* event) {
  tmrBaloon_.stop();
  // A disabled Save is taken as nothing to save, so the window closes without asking.
  if (!actSave_->isEnabled()) {
    event->accept();
    return;
  }
  const notice::Answer answer =
      notice::Ask({tr("Сохранить изменения в конфигураторе?").toStdString(),
                   tr("Сохранение изменений").toStdString(), notice::NoticeIcon::Question,
                   notice::Buttons::YesNoCancel});
  switch (answer) {
    case notice::Answer::Yes:
      actSaveExecute();
      // A page that refused to be left keeps the changes, and the window, open.
      event->setAccepted(!actSave_->isEnabled());
      break;
    case notice::Answer::No:
      configurator::CloseBalloon();
      event->accept();
      break;
    // Cancel, or a dismissed dialog, keeps the window open.
    default:
      event->ignore();
      break;
  }
}

void TFmDeviceConfig::TearDown() {
  if (tornDown_)
    return;
  tornDown_ = true;
  // destroying_ makes TreeViewChange and TreeViewChanging do nothing while the tree is cleared,
  // and keeps queued navigations from selecting.
  destroying_ = true;
  positionTimer_.stop();
  tmrBaloon_.stop();
  {
    const TreeUpdateBracket update(*tree_);
    tree_->clear();
  }
  history_.Clear();
  // The current page is closed through the controller while the controller still exists.
  controller_->CloseFrame();
  controller_.reset();
  if (!shown_)
    return;
  // Stored only for a window that was shown: one that never was has nothing of the user's.
  try {
    configurator::TRiroRegistry registry(QStringLiteral("Config"));
    registry.OpenForm(*this);
    registry.SavePlacement();
    ViewSettings settings;
    settings.AutoSort = miMenuSortByAuto_->isChecked();
    settings.Captions = miCaptions_->isChecked();
    settings.StatusBar = miStatusBar_->isChecked();
    settings.LogoInform = miLogoInform_->isChecked();
    settings.ViewStyle = viewStyle_;
    settings.Write(registry);
    registry.Close();
  } catch (const std::exception& failure) {
    logging::LogText(std::string("TfmDeviceConfig.FormDestroy: ") + failure.what());
  }
}

void TFmDeviceConfig::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The balloon hint is hidden while the window moves or resizes, and tmrBaloon_ shows it again
  // 300 ms after the last event.
  configurator::HideBalloon();
  tmrBaloon_.start();
}

void TFmDeviceConfig::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  configurator::HideBalloon();
  tmrBaloon_.start();
}

// ---- The tree and the pages ----

bool TFmDeviceConfig::TreeViewChanging(NodeTreeItem* target) {
  // While the window goes or a subtree is being deleted, any change is allowed and the page is not
  // asked.
  if (destroying_ || deleting_)
    return true;
  const TCustomNodeData* current = controller_->Current();
  TFrmDeviceCustom* page = CurrentPage();
  // Having nothing to leave, or reselecting the current node, is always allowed; otherwise the
  // page decides.
  if (!current || !page || (target && current->GetTreeNode() == target))
    return true;
  return page->CanLeave();
}

void TFmDeviceConfig::TreeViewChange(NodeTreeItem* node) {
  if (destroying_)
    return;
  const WaitCursor hourglass;
  // The selected image follows the node's own image index.
  if (node)
    node->SetSelectedIndex(node->ImageIndex());
  TCustomNodeData* old = controller_->Current();
  TCustomNodeData* data = node ? node->Data() : nullptr;
  TFrmDeviceCustom* page = CurrentPage();
  // The page gets a list with just this node; a null node gives an empty list.
  auto nodes = std::make_unique<TListNodes>();
  if (node)
    nodes->Add(node);

  // The page is handed on only when it is a single-node page and the two nodes share a page class;
  // a multi-node page is always closed.
  if (old && data && page && !page->Multi() && old->FrameClass == data->FrameClass) {
    // The open page shows the next node too.
    if (!deleting_)
      page->Apply();
    controller_->SetCurrent(data);
    controller_->UpdateActions(data);
    // The Frame moves from the old node to the new one, so only the new node holds the page.
    old->SetFrame(nullptr);
    data->SetFrame(page);
    page->SetNodes(std::move(nodes), [this] { controller_->MarkModified(); });
  } else {
    // A page of nodes being deleted has nothing left to apply them to.
    if (page && !deleting_)
      page->Apply();
    // The old page is closed while the old node is still current; the new node becomes current
    // before its page opens.
    controller_->CloseFrame();
    controller_->SetCurrent(data);
    controller_->UpdateActions(data);
    if (data)
      OpenNodePage(*data, std::move(nodes));
  }
  // Reselecting the same node, or clearing the selection, leaves the history unchanged.
  if (data && data != old) {
    history_.Visit(data);
    UpdateHistoryActions();
  }
}

void TFmDeviceConfig::OpenNodePage(TCustomNodeData& node, std::unique_ptr<TListNodes> nodes) {
  // A node without a page class shows no page.
  if (!node.FrameClass)
    return;
  std::unique_ptr<TFrmDeviceCustom> page =
      CreatePage(*node.FrameClass, std::move(nodes), [this] { controller_->MarkModified(); });
  if (page)
    page->show();
  // The node takes over the page; a null page from CreatePage leaves the node with a null Frame.
  node.SetFrame(page.release());
}

std::unique_ptr<TFrmDeviceCustom> TFmDeviceConfig::CreatePage(
    const PageClass& pageClass, std::unique_ptr<TListNodes> nodes,
    TFrmDeviceCustom::Notification onModified) {
  // The page class is matched by the address of its class object, not by its name.
  if (&pageClass == &kFrmDeviceDefault)
    return pyratune::OpenPage<TFrmDeviceDefault>(*this, std::move(nodes), std::move(onModified));
  return nullptr;
}

void TFmDeviceConfig::AddPanelAboveTree(QWidget& panel) {
  // Each panel is inserted just before the splitter, so panels added in turn stack downward in the
  // order of the calls.
  clientLayout_->insertWidget(clientLayout_->indexOf(splitter_), &panel);
}

void TFmDeviceConfig::PlacePage(QWidget& page) {
  // A page that is already in the page area is not added again.
  if (page.parentWidget() != paFramePlace_)
    paFramePlace_->layout()->addWidget(&page);
}

void TFmDeviceConfig::TreeViewMouseDown(NodeTreeItem* node, Qt::MouseButton button,
                                        QPoint globalPosition) {
  if (!node)
    return;
  // The context menu opens only for the node that is current after the press, and the history
  // actions are refreshed before it pops up.
  if (button == Qt::RightButton && tree_->currentItem() == node) {
    UpdateHistoryActions();
    pmDrvs_->popup(globalPosition);
  }
  // After any press on a node, the focus goes back to the page's focus control when that control
  // is enabled and visible.
  if (TFrmDeviceCustom* page = CurrentPage()) {
    QWidget* focus = page->GetFocusControl();
    if (focus && focus->isEnabled() && focus->isVisible())
      focus->setFocus();
  }
}

bool TFmDeviceConfig::eventFilter(QObject* watched, QEvent* event) {
  // Only focus entering the tree is handled here, and the event still goes on to the base class.
  if (watched == tree_ && event->type() == QEvent::FocusIn)
    TreeViewEnter();
  return QMainWindow::eventFilter(watched, event);
}

void TFmDeviceConfig::TreeViewEnter() {
  TFrmDeviceDefault* page = CurrentListPage();
  // Only a list page with a selected list item changes anything: its selection goes, and the
  // actions follow the tree's current node again.
  if (!page || !page->HasSelectedItem())
    return;
  page->ClearSelection();
  auto* selected = static_cast<NodeTreeItem*>(tree_->currentItem());
  controller_->UpdateActions(selected ? selected->Data() : nullptr);
}

void TFmDeviceConfig::MultiNodeLook(const QModelIndex& index, QStyleOptionViewItem& option) {
  // Only rows of the current multi-node edit, with a multi-node page open, get the controller's
  // look; every other row is drawn as usual.
  if (!multiNodes_)
    return;
  const TFrmDeviceCustom* page = CurrentPage();
  if (!page || !page->Multi())
    return;
  NodeTreeItem* node = tree_->NodeAt(index);
  // The multi-node list is searched linearly for each painted row.
  for (std::size_t at = 0; node && at < multiNodes_->Count(); ++at) {
    if (multiNodes_->Item(at) == node) {
      controller_->DrawMultiNode(*node, option);
      return;
    }
  }
}

void TFmDeviceConfig::SelectNode(TCustomNodeData* node) {
  // A node without a tree item is ignored.
  if (node && node->GetTreeNode())
    tree_->setCurrentItem(node->GetTreeNode());
}

void TFmDeviceConfig::PostNavigate(const TCustomNodeData* node) {
  // The selection is queued, so it runs only after the current event has returned.
  QMetaObject::invokeMethod(
      this,
      [this, node] {
        // The node may have gone while the request waited; only a node still in the model is
        // selected.
        if (root_ && !destroying_ && Holds(*root_, node))
          SelectNode(const_cast<TCustomNodeData*>(node));
      },
      Qt::QueuedConnection);
}

void TFmDeviceConfig::DeleteNode(NodeTreeItem& node) {
  // History entries of the whole subtree go first, while the tree items still lead to their data.
  // Then the data goes, then the items, with deleting_ set so that no page is applied to the nodes
  // being removed.
  RemoveFromHistory(node);
  controller_->DeleteSubtreeData(node);
  {
    const QScopedValueRollback deleting(deleting_, true);
    FreeTreeNode(&node);
  }
  // Afterwards the history stands at its last entry; an empty history gives position -1.
  history_.MoveTo(static_cast<int>(history_.Size()) - 1);
  UpdateHistoryActions();
}

// ---- History ----

void TFmDeviceConfig::UpdateHistoryActions() {
  acBack_->setEnabled(history_.CanGoBack());
  acForward_->setEnabled(history_.CanGoForward());
}

void TFmDeviceConfig::RemoveFromHistory(NodeTreeItem& node) {
  // The children are removed before the node itself, through the whole depth of the subtree.
  for (int index = 0; index < node.childCount(); ++index)
    RemoveFromHistory(*node.ChildNode(index));
  history_.Remove(node.Data());
}

void TFmDeviceConfig::acBackExecute() {
  if (history_.CanGoBack())
    GoThroughHistory(-1);
}

void TFmDeviceConfig::acForwardExecute() {
  if (history_.CanGoForward())
    GoThroughHistory(1);
}

void TFmDeviceConfig::GoThroughHistory(int step) {
  // The target is worked out from the current position; nothing moves yet.
  TCustomNodeData* target = history_.At(history_.Index() + step);
  // The selection is not recorded as a new visit. The position moves by step only if the page let
  // the selection happen; otherwise recording is switched back on.
  history_.SkipNextVisit();
  SelectNode(target);
  if (controller_->Current() == target)
    history_.Step(step);
  else
    history_.RecordNextVisit();
  UpdateHistoryActions();
}

void TFmDeviceConfig::FillBackMenu() {
  FillHistoryMenu(*pmHBack_, history_.BackPositions());
}

void TFmDeviceConfig::FillForwardMenu() {
  FillHistoryMenu(*pmHForward_, history_.ForwardPositions());
}

// Each entry keeps its history position and selects that position when triggered. The caption is
// the tree item's text, or else the node's Name. An entry that fails is logged and left out.
void TFmDeviceConfig::FillHistoryMenu(QMenu& menu, const std::vector<int>& positions) {
  menu.clear();
  for (const int position : positions) {
    try {
      const TCustomNodeData* node = history_.At(position);
      const QString caption = node && node->GetTreeNode() ? node->GetTreeNode()->text(0)
                                                          : QString::fromStdString(node->Name);
      QAction* item = menu.addAction(caption);
      item->setData(position);
      connect(item, &QAction::triggered, this, [this, position] { HistoryMenuClick(position); });
    } catch (...) {
      logging::LogText("TfmDeviceConfig.FillHistoryMenu: Exception");
    }
  }
}

void TFmDeviceConfig::HistoryMenuClick(int position) {
  TCustomNodeData* target = history_.At(position);
  if (!target)
    return;
  // The position moves first, so the back and forward actions reflect it before the selection
  // happens.
  history_.MoveTo(position);
  UpdateHistoryActions();
  // Exactly the selection caused here is not recorded.
  if (controller_->Current() != target)
    history_.SkipNextVisit();
  SelectNode(target);
  if (controller_->Current() != target)
    history_.RecordNextVisit();
}

// ---- Commands ----

void TFmDeviceConfig::ShowAddDialog(int maximum, const std::function<void(int count)>& add) {
  configurator::TFormAddMultiple dialog(this);
  // The bracket lasts until both the dialog and the add callback are done.
  const TreeUpdateBracket update(*tree_);
  dialog.CountEdit().setMaximum(maximum);
  dialog.CountEdit().setValue(1);
  dialog.CountDesc().setText(tr("Добавляемое количество (до %1):").arg(maximum));
  if (dialog.exec() == QDialog::Accepted)
    add(dialog.CountEdit().value());
}

void TFmDeviceConfig::actAddExecute() {
  TCustomNodeData* object = controller_->Current();
  if (!object || !object->GetTreeNode())
    return;
  NodeTreeItem& node = *object->GetTreeNode();
  // Only children whose address lies in the node's range count as taken, and the set counts a
  // repeated address once.
  std::set<LONG> used;
  for (const TCustomNodeData* child : object->Children()) {
    if (object->IsAddressInRange(child->Address))
      used.insert(child->Address);
  }
  // For example, MinAddress 1 and a maximum of 8 give a range of 8; with seven taken addresses one
  // is free, and the item is added without asking. The sum is done in long long, and a maximum
  // below the minimum gives 0.
  const long long range = std::max<long long>(
      0, static_cast<long long>(object->GetMaxAddress()) - object->MinAddress + 1);
  const long long freeAddresses = range - static_cast<long long>(used.size());
  if (freeAddresses < 2) {
    controller_->AddRange(node, object->ItemClass, true, std::nullopt);
    return;
  }
  // After the dialog, a node whose page is open goes through the selection change again so that
  // its page takes in the new items; on an exception this runs before the exception goes on.
  const auto refresh = [this, object] {
    if (object->GetFrame())
      TreeViewChange(object->GetTreeNode());
  };
  try {
    // The count of free addresses is capped at INT_MAX for the spin box.
    ShowAddDialog(static_cast<int>(std::min<long long>(freeAddresses, INT_MAX)),
                  [this, &node, object](int count) {
                    controller_->AddSeveral(node, object->ItemClass, count);
                  });
  } catch (...) {
    refresh();
    throw;
  }
  refresh();
}

void TFmDeviceConfig::actAddMultipleExecute() {
  TCustomNodeData* object = controller_->Current();
  if (!object || !object->GetTreeNode())
    return;
  NodeTreeItem& node = *object->GetTreeNode();
  // This counts every child, in range or not. For example, addresses 1 to 8 with three children
  // give a maximum of 5; a negative maximum is clamped to 0.
  const long long maximum = static_cast<long long>(object->GetMaxAddress()) + 1 -
                            object->MinAddress - static_cast<long long>(object->GetChildCount());
  const auto refresh = [this, object] {
    if (object->GetFrame())
      TreeViewChange(object->GetTreeNode());
  };
  try {
    ShowAddDialog(static_cast<int>(std::clamp<long long>(maximum, 0, INT_MAX)),
                  [this, &node, object](int count) {
                    // For example, a first free address of 4 and a count of 3 give the range text
                    // "4-6".
                    const LONG first = object->GetFreeAddress();
                    const std::string range =
                        std::to_string(first) + "-" + std::to_string(first + count - 1);
                    controller_->AddRange(node, object->ItemClass, true, range);
                  });
  } catch (...) {
    refresh();
    throw;
  }
  refresh();
}

void TFmDeviceConfig::ShowAddMenu() {
  // A second press while the menu is open closes it instead of reopening it.
  if (pmAdd_->isVisible()) {
    pmAdd_->hide();
    return;
  }
  // The menu opens just below the add button.
  pmAdd_->popup(tbAdd_->mapToGlobal(QPoint(0, tbAdd_->height())));
}

void TFmDeviceConfig::actDeleteExecute() {
  controller_->DeleteNodes(controller_->GetCurrentListNodes());
}

void TFmDeviceConfig::actPropertiesExecute() {
  try {
    std::unique_ptr<TListNodes> nodes = controller_->GetCurrentListNodes();
    // Fewer than two nodes do nothing.
    if (!nodes || nodes->Count() < 2)
      return;
    const TCustomNodeData* first = nodes->Item(0)->Data();
    // Closing the previous page may end an earlier multi-node edit, which forgets its nodes:
    // the new ones are kept only afterwards.
    controller_->CloseFrame();
    multiNodes_ = std::make_unique<TListNodes>(*nodes);
    TCustomNodeData* current = controller_->Current();
    // The page is of the first node's class and is held by the current node.
    if (current && first->FrameClass) {
      std::unique_ptr<TFrmDeviceCustom> page =
          CreatePage(*first->FrameClass, std::move(nodes), [this] { controller_->MarkModified(); });
      if (page)
        page->show();
      current->SetFrame(page.release());
    }
    // The tree is repainted so that MultiNodeLook marks the new set.
    tree_->viewport()->update();
  } catch (...) {
    logging::LogText("TFmDeviceConfig.actPropertiesExecute: Exception");
  }
}

void TFmDeviceConfig::actSaveExecute() {
  TFrmDeviceCustom* page = CurrentPage();
  // A page that refuses to be left also blocks saving, so Save stays enabled.
  if (page && !page->CanLeave())
    return;
  if (page)
    page->Apply();
  // Save is disabled before SaveAll; closeEvent reads it to decide whether to ask.
  actSave_->setEnabled(false);
  controller_->SaveAll();
  saved_ = true;
}

// ---- View ----

void TFmDeviceConfig::SetViewStyle(int style) {
  // Unknown styles are ignored before miViewStyles_ is indexed.
  if (!IsViewStyle(style))
    return;
  viewStyle_ = style;
  miViewStyles_[style]->setChecked(true);
  TFrmDeviceDefault* page = CurrentListPage();
  // The page is only told when its style differs.
  if (page && page->PageViewStyle() != style)
    page->SetPageViewStyle(style);
}

bool TFmDeviceConfig::GetAutoSort() const {
  return miMenuSortByAuto_->isChecked();
}

void TFmDeviceConfig::SetAutoSort(bool autoSort) {
  miMenuSortByAuto_->setChecked(autoSort);
  TFrmDeviceDefault* page = CurrentListPage();
  if (page && page->AutoArrange() != autoSort)
    page->SetAutoArrange(autoSort);
}

bool TFmDeviceConfig::ShowsInfoPanel() const {
  return miLogoInform_->isChecked();
}

void TFmDeviceConfig::tbViewStyleClick() {
  const TCustomNodeData* current = controller_->Current();
  const PageClass* pageClass = current ? current->FrameClass : nullptr;
  // A class counts as a list page when it is the list page class or names it directly as Base; a
  // deeper ancestry does not count.
  const bool listPage =
      pageClass && (pageClass == &kFrmDeviceDefault || pageClass->Base == &kFrmDeviceDefault);
  // The style steps through 0, 1, 2, 3 and back to 0.
  if (listPage)
    SetViewStyle((viewStyle_ + 1) % 4);
}

void TFmDeviceConfig::pmViewPopup() {
  // The items are enabled only when the view-style button is enabled and a list page is open.
  const bool listPage = tbViewStyle_->isEnabled() && CurrentListPage();
  for (QAction* item : miViewStyles_)
    item->setEnabled(listPage);
  miMenuArrangeIcons_->setEnabled(listPage);
  miMenuSortBy_->setEnabled(listPage);
}

void TFmDeviceConfig::miCaptionsClick() {
  toolBar_->setToolButtonStyle(miCaptions_->isChecked() ? Qt::ToolButtonTextUnderIcon
                                                        : Qt::ToolButtonIconOnly);
}

void TFmDeviceConfig::miStatusBarClick() {
  statusBar()->setVisible(miStatusBar_->isChecked());
}

void TFmDeviceConfig::miLogoInformClick() {
  const TCustomNodeData* current = controller_->Current();
  // The current node goes through the selection change again, so its page can take in the changed
  // info panel setting.
  TreeViewChange(current ? current->GetTreeNode() : nullptr);
}

void TFmDeviceConfig::ExpandSelected(bool expand) {
  const TreeUpdateBracket update(*tree_);
  auto* selected = static_cast<NodeTreeItem*>(tree_->currentItem());
  if (!selected)
    return;
  const TCustomNodeData* current = controller_->Current();
  // The selected node becomes current first when it is not already, so its page is open before the
  // expanding.
  if (!current || current->GetTreeNode() != selected)
    TreeViewChange(selected);
  // This expands or collapses the whole subtree, not just the selected item.
  SetExpandedBelow(*selected, expand);
}

}  // namespace pyratune
