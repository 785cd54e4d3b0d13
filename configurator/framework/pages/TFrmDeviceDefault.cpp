/*
 * Implements the default page of a node that lists its children: a white information panel with
 * logo and object info beside a NodeListView filled from NodeData's tree children, with the tab
 * widget hidden. View style and automatic arrangement are kept in step between the list, the menu
 * items and the window. Selection changes redraw the info panel. A press rebuilds the popup menu
 * and a right press shows it. Double clicks and clicks on the info title navigate to a node.
 */
#include "configurator/framework/pages/TFrmDeviceDefault.h"

#include <typeinfo>

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/log/LogFile.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/TCustomDeviceNode.h"
#include "configurator/framework/TCustomNodeData.h"
#include "configurator/framework/pages/CopyMenuItem.h"
#include "configurator/framework/pages/NodeListView.h"
#include "configurator/framework/pages/PageWindow.h"
#include "configurator/framework/pages/TObjectInfo.h"
#include "configurator/framework/text/ObjectInfoText.h"
#include "configurator/resources/ImageLists.h"

namespace pyratune {

namespace {

constexpr int kInfoPanelWidth = 200;
constexpr QSize kLogoSize(200, 50);

}  // namespace

TFrmDeviceDefault::TFrmDeviceDefault(PageWindow& window)
    : TFrmDeviceCustom(window),
      panel_(new QWidget(this)),
      paWeb_(new QWidget(panel_)),
      imLogo_(new QLabel(paWeb_)),
      imInfo_(new TObjectInfo(paWeb_)),
      listView_(new NodeListView(panel_)),
      pmList_(new QMenu(this)),
      actionSelectAll_(new QAction(this)) {
  setObjectName(QStringLiteral("FrmDeviceDefault"));
  // The base page's tab widget stays in the layout but hidden, so the panel added after it takes
  // the page's room.
  PageControl().hide();
  panel_->setObjectName(QStringLiteral("Panel"));
  layout()->addWidget(panel_);
  auto* panelLayout = new QHBoxLayout(panel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->setSpacing(0);
  panelLayout->addWidget(paWeb_);
  panelLayout->addWidget(listView_, 1);

  paWeb_->setObjectName(QStringLiteral("paWeb"));
  paWeb_->setFixedWidth(kInfoPanelWidth);
  paWeb_->setAutoFillBackground(true);
  QPalette white = paWeb_->palette();
  white.setColor(QPalette::Window, Qt::white);
  paWeb_->setPalette(white);
  imLogo_->setObjectName(QStringLiteral("imLogo"));
  imLogo_->setFixedSize(kLogoSize);
  imLogo_->setPixmap(configurator::PictureIcon(configurator::Picture::Logo)
                         .pixmap(kLogoSize, devicePixelRatioF()));
  auto* webLayout = new QVBoxLayout(paWeb_);
  webLayout->setContentsMargins(0, 0, 0, 0);
  webLayout->setSpacing(0);
  webLayout->addWidget(imLogo_);
  webLayout->addWidget(imInfo_, 1);

  listView_->SetColumnTitles(tr("Имя"), tr("Описание"));
  CreateListMenu();

  actionSelectAll_->setObjectName(QStringLiteral("ActionSelectAll"));
  actionSelectAll_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  actionSelectAll_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(actionSelectAll_);
  connect(actionSelectAll_, &QAction::triggered, this, &TFrmDeviceDefault::ActionSelectAllExecute);

  connect(listView_, &NodeListView::SelectionChanged, this, &TFrmDeviceDefault::WriteObjectInfo);
  connect(listView_, &NodeListView::Pressed, this, &TFrmDeviceDefault::ListViewMouseDown);
  connect(listView_, &NodeListView::DoubleClicked, this, &TFrmDeviceDefault::ListViewDblClick);
  connect(imInfo_, &TObjectInfo::TitleClicked, this, &TFrmDeviceDefault::imInfoClick);
}

TFrmDeviceDefault::~TFrmDeviceDefault() {
  // The window keeps the style this page ended in, and FillList of the next page starts from it.
  Window().SetViewStyle(listView_->ViewStyle());
  // The list and the panel go first: while the base class destroys them, their signals would
  // otherwise reach the handlers of this part, which is gone by then.
  delete panel_;
}

void TFrmDeviceDefault::CreateListMenu() {
  pmList_->setObjectName(QStringLiteral("pmList"));
  auto addItem = [](QMenu& menu, const char* name, const QString& caption) {
    QAction* item = menu.addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
  };

  QMenu* styles = pmList_->addMenu(tr("&Вид"));
  styles->menuAction()->setObjectName(QStringLiteral("miViewStyle"));
  auto* styleGroup = new QActionGroup(styles);
  struct StyleItem {
    const char* Name;
    QString Caption;
    configurator::Picture Picture;
  };
  const StyleItem styleItems[] = {
      {"miIcon", tr("Крупные значки"), configurator::Picture::LargeIcons},
      {"miSmallIcon", tr("Мелкие значки"), configurator::Picture::SmallIcons},
      {"miList", tr("Список"), configurator::Picture::List},
      {"miTable", tr("Таблица"), configurator::Picture::Table},
  };
  // The loop index is the style value itself, so the items appear in order from kLargeIcons to
  // kTable and each handler passes its own index to SetPageViewStyle.
  for (int style = 0; style < static_cast<int>(styleItems_.size()); ++style) {
    QAction* item = addItem(*styles, styleItems[style].Name, styleItems[style].Caption);
    item->setIcon(configurator::PictureIcon(styleItems[style].Picture));
    item->setCheckable(true);
    styleGroup->addAction(item);
    connect(item, &QAction::triggered, this, [this, style] { SetPageViewStyle(style); });
    styleItems_[style] = item;
  }
  styleItems_[NodeListView::kLargeIcons]->setChecked(true);

  pmList_->addSeparator();
  QMenu* arrange = pmList_->addMenu(tr("&Упорядочить значки"));
  arrange->menuAction()->setObjectName(QStringLiteral("miArrangeBy"));
  QAction* miName = addItem(*arrange, "miName", tr("По &имени"));
  miName->setIcon(configurator::PictureIcon(configurator::Picture::SortByName));
  connect(miName, &QAction::triggered, this, &TFrmDeviceDefault::miNameClick);
  QAction* miData = addItem(*arrange, "miData", tr("По &описанию"));
  miData->setIcon(configurator::PictureIcon(configurator::Picture::SortByDescription));
  connect(miData, &QAction::triggered, this, &TFrmDeviceDefault::miDataClick);
  arrange->addSeparator();
  miAuto_ = addItem(*arrange, "miAuto", tr("&Автоматически"));
  miAuto_->setCheckable(true);
  connect(miAuto_, &QAction::triggered, this, &TFrmDeviceDefault::miAutoClick);

  QAction* miArrangeIcons = addItem(*pmList_, "miArrangeIcons", tr("В&ыстроить значки"));
  miArrangeIcons->setIcon(configurator::PictureIcon(configurator::Picture::ArrangeIcons));
  connect(miArrangeIcons, &QAction::triggered, this, &TFrmDeviceDefault::miArrangeIconsClick);
  pmList_->addSeparator();
  QAction* miRefresh = addItem(*pmList_, "miRefresh", tr("&Обновить"));
  miRefresh->setIcon(configurator::PictureIcon(configurator::Picture::Refresh));
  connect(miRefresh, &QAction::triggered, this, &TFrmDeviceDefault::miRefreshClick);
}

void TFrmDeviceDefault::SetNodes(std::unique_ptr<TListNodes> nodes, Notification onModified) {
  TFrmDeviceCustom::SetNodes(std::move(nodes), std::move(onModified));
  // The old info is cleared before the list is refilled, and WriteObjectInfo then draws it again
  // for the new list.
  imInfo_->ClearInfo();
  FillList(NodeData());
  paWeb_->setVisible(Window().ShowsInfoPanel());
  WriteObjectInfo();
}

std::optional<std::vector<TCustomNodeData*>> TFrmDeviceDefault::FocusedListSelection() const {
  if (!listView_->OwnsFocus())
    return std::nullopt;
  std::vector<TCustomNodeData*> nodes;
  for (const int row : listView_->SelectedRows())
    nodes.push_back(listView_->Node(row));
  return nodes;
}

void TFrmDeviceDefault::SetPageViewStyle(int style) {
  if (style < NodeListView::kLargeIcons || style > NodeListView::kTable)
    return;
  pageViewStyle_ = style;
  listView_->SetViewStyle(style);
  styleItems_[style]->setChecked(true);
  // The window is told only when its style differs, so the call from FillList, which passes the
  // window's own style, writes nothing back.
  if (Window().ViewStyle() != style)
    Window().SetViewStyle(style);
}

void TFrmDeviceDefault::SetAutoArrange(bool autoArrange) {
  miAuto_->setChecked(autoArrange);
  // The list is rearranged only when the setting really changes; the menu item is set either way,
  // and the window only when its value differs.
  if (listView_->AutoArrange() != autoArrange) {
    listView_->SetAutoArrange(autoArrange);
    listView_->ArrangeToTop();
  }
  if (Window().GetAutoSort() != autoArrange)
    Window().SetAutoSort(autoArrange);
}

bool TFrmDeviceDefault::AutoArrange() const {
  return miAuto_->isChecked();
}

void TFrmDeviceDefault::miAutoClick() {
  // triggered comes after the checkable item has toggled, so isChecked is already the new state;
  // ArrangeToTop then lays the icons out even when SetAutoArrange saw no change.
  SetAutoArrange(miAuto_->isChecked());
  listView_->ArrangeToTop();
}

void TFrmDeviceDefault::miNameClick() {
  listView_->SortBy(NodeListView::SortKey::Caption);
}

void TFrmDeviceDefault::miDataClick() {
  listView_->SortBy(NodeListView::SortKey::Description);
}

void TFrmDeviceDefault::miArrangeIconsClick() {
  // Snapping applies only while icons keep their dragged places, that is without automatic
  // arrangement.
  if (!miAuto_->isChecked())
    listView_->SnapToGrid();
}

void TFrmDeviceDefault::RefreshList() {
  FillList(NodeData());
}

bool TFrmDeviceDefault::HasSelectedItem() const {
  return !listView_->SelectedRows().empty();
}

void TFrmDeviceDefault::ClearSelection() {
  listView_->ClearSelection();
}

void TFrmDeviceDefault::FillList(TCustomNodeData* node) {
  listView_->setUpdatesEnabled(false);
  listView_->Clear();
  const NodeTreeItem* treeNode = node ? node->GetTreeNode() : nullptr;
  // A null node, or one without a tree node, leaves the list empty; the view style and arrangement
  // are still reapplied below.
  for (int index = 0; treeNode && index < treeNode->childCount(); ++index) {
    const NodeTreeItem* child = treeNode->ChildNode(index);
    TCustomNodeData* childData = child->Data();
    listView_->AddItem(*childData, child->text(0),
                       QString::fromStdString(childData->GetDescription()), GetItemImage(*child));
  }
  listView_->setUpdatesEnabled(true);
  SetPageViewStyle(Window().ViewStyle());
  SetAutoArrange(Window().GetAutoSort());
}

int TFrmDeviceDefault::GetItemImage(const NodeTreeItem& node) const {
  return node.ImageIndex();
}

void TFrmDeviceDefault::WriteObjectInfo() {
  // The counts are always filled; caption, picture and description only for exactly one selected
  // item. For example 5 items with 2 selected give counts 5 and 2, no caption and an empty
  // picture. A failing GetDescription leaves just the description empty.
  const std::vector<int> rows = listView_->SelectedRows();
  configurator::ListSelection selection;
  selection.ItemCount = listView_->Count();
  selection.SelectedCount = static_cast<int>(rows.size());
  QIcon picture;
  if (rows.size() == 1) {
    const int row = rows.front();
    selection.Caption = listView_->Caption(row);
    picture = configurator::ListIcon(configurator::ImageList::Devices, listView_->ImageIndex(row));
    try {
      selection.Description = QString::fromStdString(listView_->Node(row)->GetDescription());
    } catch (...) {
      logging::LogText("TFrmDeviceDefault.WriteObjectInfo: Exception");
    }
  }
  imInfo_->DrawInfo(configurator::ShapeObjectInfo(selection), picture);
}

bool TFrmDeviceDefault::AllSelectedOfClass(const TCustomNodeData& node) const {
  for (const int row : listView_->SelectedRows()) {
    const TCustomNodeData* selected = listView_->Node(row);
    // typeid of the dereferenced objects compares their dynamic classes, so a derived class
    // differs from its base; a null node counts as a mismatch, and an empty selection gives true.
    if (!selected || typeid(*selected) != typeid(node))
      return false;
  }
  return true;
}

QMenu* TFrmDeviceDefault::BuildPopupMenu() {
  const std::vector<int> selected = listView_->SelectedRows();
  // The reference is the first selected row when the selection is all of its class, otherwise the
  // row under the press, -1 on empty space.
  int reference = -1;
  if (!selected.empty() && AllSelectedOfClass(*listView_->Node(selected.front())))
    reference = selected.front();
  else
    reference = listView_->RowAt(downPoint_);

  if (reference >= 0) {
    TCustomNodeData* node = listView_->Node(reference);
    // A mixed selection is cut down to the pressed item, so what is selected matches the node the
    // controller's menu is updated for.
    if (selected.size() > 1 && !AllSelectedOfClass(*node))
      listView_->SelectOnly(reference);
    return &Window().Controller().UpdateActions(node);
  }

  QMenu& nodeMenu = Window().Controller().UpdateActions(NodeData());
  // On empty space the popup is a fresh menu: copies of the controller's menu for NodeData, a
  // separator, then copies of pmList. deleteLater defers deleting the previous copy until control
  // returns to the event loop.
  if (popupCopy_)
    popupCopy_->deleteLater();
  popupCopy_ = new QMenu(this);
  popupCopy_->setObjectName(QStringLiteral("pmListPopup"));
  AppendMenuCopies(nodeMenu, *popupCopy_);
  popupCopy_->addSeparator();
  AppendMenuCopies(*pmList_, *popupCopy_);
  return popupCopy_;
}

void TFrmDeviceDefault::PopupAt(QMenu* menu) {
  if (!menu)
    return;
  // downPoint_ is in the current view's viewport coordinates, so it is mapped from that viewport
  // to the screen.
  menu->popup(listView_->CurrentView().viewport()->mapToGlobal(downPoint_));
}

void TFrmDeviceDefault::ListViewMouseDown(QPoint point, Qt::MouseButton button) {
  downPoint_ = point;
  // The menu is built on every press, so BuildPopupMenu's selection change also happens for left
  // presses; only a right press shows it.
  QMenu* menu = BuildPopupMenu();
  if (button == Qt::RightButton)
    PopupAt(menu);
}

void TFrmDeviceDefault::ListViewDblClick(QPoint point) {
  downPoint_ = point;
  const int row = listView_->RowAt(point);
  // The navigation runs after this double click has been handled; a double click on empty space
  // does nothing.
  if (row >= 0)
    Window().PostNavigate(listView_->Node(row));
}

void TFrmDeviceDefault::imInfoClick() {
  if (TCustomNodeData* node = SelectedNode())
    Window().PostNavigate(node);
}

void TFrmDeviceDefault::ActionSelectAllExecute() {
  if (listView_->OwnsFocus())
    listView_->SelectAll();
}

TCustomNodeData* TFrmDeviceDefault::SelectedNode() const {
  const std::vector<int> rows = listView_->SelectedRows();
  return rows.empty() ? nullptr : listView_->Node(rows.front());
}

}  // namespace pyratune
