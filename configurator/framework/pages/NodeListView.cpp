#include "configurator/framework/pages/NodeListView.h"

#include <algorithm>
#include <functional>

#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "configurator/resources/ImageLists.h"

namespace pyratune {

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kImageIndexRole = Qt::UserRole + 2;

constexpr int kNameColumn = 0;
constexpr int kDescriptionColumn = 1;
constexpr int kColumnWidth = 150;

constexpr QSize kLargeIconSize(32, 32);
constexpr QSize kSmallIconSize(16, 16);
// Room for a 32-pixel icon with two lines of caption below it.
constexpr QSize kLargeIconGrid(120, 76);
// Room for a 16-pixel icon with a caption beside it.
constexpr QSize kSmallIconGrid(210, 22);

// An item of the list model. Sorting compares the texts case-sensitively, code unit by code unit,
// whatever the locale says.
class ListItem : public QStandardItem {
 public:
  explicit ListItem(const QString& text) : QStandardItem(text) { setEditable(false); }
  bool operator<(const QStandardItem& other) const override {
    return QString::compare(text(), other.text(), Qt::CaseSensitive) < 0;
  }
};

// Small icons put the caption beside the icon, in one line, and fill the width of their grid
// cell (the view centres narrower items in their cells, which would leave the icons ragged).
class BesideIconDelegate : public QStyledItemDelegate {
 public:
  BesideIconDelegate(int width, QObject* parent) : QStyledItemDelegate(parent), width_(width) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {width_, QStyledItemDelegate::sizeHint(option, index).height()};
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->decorationPosition = QStyleOptionViewItem::Left;
    option->decorationAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option->features &= ~QStyleOptionViewItem::WrapText;
  }

 private:
  int width_;
};

// A view that reports presses and double clicks after it has handled them itself (so that the
// selection is already up to date), and drops of icons after it has moved them.
template <class View>
class ReportingView : public View {
 public:
  using View::View;

  std::function<void(QMouseEvent&)> AfterPress;
  std::function<void(QMouseEvent&)> AfterDoubleClick;
  std::function<void()> AfterDrop;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    View::mousePressEvent(event);
    // A plain press on empty space deselects at once (the view itself would wait for the
    // release), so that whoever hears of the press sees no selected item.
    const bool extending = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (!extending && !this->indexAt(event->position().toPoint()).isValid())
      this->clearSelection();
    if (AfterPress)
      AfterPress(*event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    View::mouseDoubleClickEvent(event);
    if (AfterDoubleClick)
      AfterDoubleClick(*event);
  }
  void dropEvent(QDropEvent* event) override {
    View::dropEvent(event);
    if (AfterDrop)
      AfterDrop();
  }
};

using ReportingTreeView = ReportingView<QTreeView>;

// The view of the icon and list styles; it can place its icons.
class ReportingListView : public ReportingView<QListView> {
 public:
  using ReportingView<QListView>::ReportingView;

  void MoveIcon(const QModelIndex& index, QPoint offset) {
    setPositionForIndex(rectForIndex(index).topLeft() + offset, index);
  }

  // Each icon goes to the grid cell its centre lies in, centred in it as the layout puts it.
  void SnapToGrid() {
    const QSize grid = gridSize();
    if (viewMode() != IconMode || !grid.isValid())
      return;
    for (int row = 0; row < model()->rowCount(); ++row) {
      const QModelIndex index = model()->index(row, modelColumn());
      const QRect rect = rectForIndex(index);
      const int column = rect.center().x() / grid.width();
      const int line = rect.center().y() / grid.height();
      setPositionForIndex(
          QPoint(column * grid.width() + (grid.width() - rect.width()) / 2, line * grid.height()),
          index);
    }
  }
};

void SetUpCommonLook(QAbstractItemView& view) {
  view.setFrameShape(QFrame::NoFrame);
  view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A click selects the whole row, so the table shows a selection made in an icon style in full.
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The page pops up its own menu on a right click; the window must not add its own.
  view.setContextMenuPolicy(Qt::PreventContextMenu);
}

}  // namespace

NodeListView::NodeListView(QWidget* parent)
    : QStackedWidget(parent),
      model_(new QStandardItemModel(0, 2, this)),
      iconView_(new ReportingListView(this)),
      tableView_(new ReportingTreeView(this)),
      iconDelegate_(new QStyledItemDelegate(this)),
      besideIconDelegate_(new BesideIconDelegate(kSmallIconGrid.width(), this)) {
  setObjectName(QStringLiteral("ListView"));
  iconView_->setObjectName(QStringLiteral("IconView"));
  tableView_->setObjectName(QStringLiteral("TableView"));

  iconView_->setModel(model_);
  iconView_->setModelColumn(kNameColumn);
  iconView_->setWrapping(true);
  // Icons are dragged only to move them about; nothing from elsewhere is dropped in.
  iconView_->setDragDropMode(QAbstractItemView::InternalMove);
  tableView_->setModel(model_);
  tableView_->setSelectionModel(iconView_->selectionModel());
  tableView_->setRootIsDecorated(false);
  tableView_->setItemsExpandable(false);
  tableView_->setUniformRowHeights(true);
  tableView_->setIconSize(kSmallIconSize);
  tableView_->setAllColumnsShowFocus(true);
  tableView_->header()->setSectionsClickable(false);
  // The description takes the room the names leave.
  tableView_->header()->setStretchLastSection(true);
  tableView_->header()->setDefaultSectionSize(kColumnWidth);
  // Names are not cut: their column grows with the longest one.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
    const QAbstractItemView& table = *tableView_;
    tableView_->header()->resizeSection(
        kNameColumn, std::max(kColumnWidth, table.sizeHintForColumn(kNameColumn)));
  });
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(iconView_), static_cast<QAbstractItemView*>(tableView_)}) {
    SetUpCommonLook(*view);
    ConnectView(*view);
  }
  static_cast<ReportingListView*>(iconView_)->AfterDrop = [this] {
    if (autoArrange_)
      ArrangeToTop();
  };
  connect(iconView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &NodeListView::SelectionChanged);
  addWidget(iconView_);
  addWidget(tableView_);
  SetViewStyle(kLargeIcons);
}

void NodeListView::ConnectView(QAbstractItemView& view) {
  auto press = [this](QMouseEvent& event) {
    emit Pressed(event.position().toPoint(), event.button());
  };
  auto doubleClick = [this](QMouseEvent& event) { emit DoubleClicked(event.position().toPoint()); };
  if (auto* list = dynamic_cast<ReportingListView*>(&view)) {
    list->AfterPress = press;
    list->AfterDoubleClick = doubleClick;
  } else if (auto* table = dynamic_cast<ReportingTreeView*>(&view)) {
    table->AfterPress = press;
    table->AfterDoubleClick = doubleClick;
  }
}

void NodeListView::SetColumnTitles(const QString& name, const QString& description) {
  model_->setHorizontalHeaderLabels({name, description});
}

void NodeListView::Clear() {
  model_->setRowCount(0);
}

void NodeListView::AddItem(TCustomNodeData& node, const QString& caption,
                           const QString& description, int imageIndex) {
  auto* name = new ListItem(caption);
  name->setDropEnabled(false);
  name->setData(QVariant::fromValue(static_cast<void*>(&node)), kNodeRole);
  name->setData(imageIndex, kImageIndexRole);
  name->setIcon(configurator::ListIcon(configurator::ImageList::Devices, imageIndex));
  // The status bar shows the description of the item under the pointer.
  name->setStatusTip(description);
  name->setToolTip(caption);
  auto* describing = new ListItem(description);
  describing->setStatusTip(description);
  describing->setToolTip(description);
  model_->appendRow({name, describing});
}

int NodeListView::Count() const {
  return model_->rowCount();
}

TCustomNodeData* NodeListView::Node(int row) const {
  return static_cast<TCustomNodeData*>(
      model_->index(row, kNameColumn).data(kNodeRole).value<void*>());
}

QString NodeListView::Caption(int row) const {
  return model_->index(row, kNameColumn).data().toString();
}

QString NodeListView::Description(int row) const {
  return model_->index(row, kDescriptionColumn).data().toString();
}

int NodeListView::ImageIndex(int row) const {
  return model_->index(row, kNameColumn).data(kImageIndexRole).toInt();
}

void NodeListView::SetViewStyle(int style) {
  if (style < kLargeIcons || style > kTable || style == style_)
    return;
  const bool hadFocus = style_ >= 0 && OwnsFocus();
  style_ = style;
  if (style == kTable) {
    setCurrentWidget(tableView_);
  } else {
    const bool icons = style != kList;
    iconView_->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
    iconView_->setFlow(style == kList ? QListView::TopToBottom : QListView::LeftToRight);
    iconView_->setWrapping(true);
    iconView_->setWordWrap(style == kLargeIcons);
    iconView_->setIconSize(style == kLargeIcons ? kLargeIconSize : kSmallIconSize);
    iconView_->setItemDelegate(style == kSmallIcons ? besideIconDelegate_ : iconDelegate_);
    iconView_->setGridSize(style == kLargeIcons   ? kLargeIconGrid
                           : style == kSmallIcons ? kSmallIconGrid
                                                  : QSize());
    iconView_->setMovement(icons ? QListView::Free : QListView::Static);
    // A list always fills the height; icons keep their places unless arranged automatically.
    iconView_->setResizeMode(!icons || autoArrange_ ? QListView::Adjust : QListView::Fixed);
    iconView_->setSpacing(style == kList ? 2 : 0);
    setCurrentWidget(iconView_);
  }
  if (hadFocus)
    CurrentView().setFocus();
}

QAbstractItemView& NodeListView::CurrentView() const {
  if (style_ == kTable)
    return *tableView_;
  return *iconView_;
}

void NodeListView::SetAutoArrange(bool autoArrange) {
  autoArrange_ = autoArrange;
  if (iconView_->viewMode() == QListView::IconMode)
    iconView_->setResizeMode(autoArrange ? QListView::Adjust : QListView::Fixed);
}

void NodeListView::ArrangeToTop() {
  iconView_->doItemsLayout();
  iconView_->scrollToTop();
}

void NodeListView::SnapToGrid() {
  static_cast<ReportingListView*>(iconView_)->SnapToGrid();
}

void NodeListView::MoveIcon(int row, QPoint offset) {
  if (iconView_->viewMode() == QListView::IconMode && iconView_->movement() != QListView::Static)
    static_cast<ReportingListView*>(iconView_)->MoveIcon(model_->index(row, kNameColumn), offset);
}

void NodeListView::SortBy(SortKey key) {
  model_->sort(key == SortKey::Caption ? kNameColumn : kDescriptionColumn);
}

std::vector<int> NodeListView::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : iconView_->selectionModel()->selectedIndexes()) {
    if (index.column() == kNameColumn)
      rows.push_back(index.row());
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void NodeListView::SelectOnly(int row) {
  const QModelIndex index = model_->index(row, kNameColumn);
  iconView_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void NodeListView::SelectAll() {
  CurrentView().selectAll();
}

void NodeListView::ClearSelection() {
  iconView_->selectionModel()->clearSelection();
}

int NodeListView::RowAt(QPoint point) const {
  const QModelIndex index = CurrentView().indexAt(point);
  return index.isValid() ? index.row() : -1;
}

QRect NodeListView::ItemRect(int row) const {
  return CurrentView().visualRect(model_->index(row, kNameColumn));
}

bool NodeListView::OwnsFocus() const {
  return CurrentView().hasFocus();
}

}  // namespace pyratune
