#pragma once

#include <vector>

#include <QPoint>
#include <QStackedWidget>

class QAbstractItemView;
class QListView;
class QStandardItemModel;
class QStyledItemDelegate;
class QTreeView;

namespace pyratune {

class TCustomNodeData;

// The list of a list page: one item per node (caption, description, image) in one model, shown in
// one of four view styles: large icons, small icons and list by a QListView, the table (columns
// "Имя" and "Описание") by a QTreeView. Both views share the model and the selection, so a change
// of style keeps the items, their order and what is selected. Several items can be selected; the
// items cannot be edited. In the two icon styles icons can be dragged to new places; such places
// last until the icons are arranged again. UI thread only.
class NodeListView : public QStackedWidget {
  Q_OBJECT

 public:
  // The view styles, as the window keeps them.
  static constexpr int kLargeIcons = 0;
  static constexpr int kSmallIcons = 1;
  static constexpr int kList = 2;
  static constexpr int kTable = 3;

  enum class SortKey { Caption, Description };

  explicit NodeListView(QWidget* parent = nullptr);

  void SetColumnTitles(const QString& name, const QString& description);

  void Clear();
  // Appends an item showing `node`; `imageIndex` is in the tree's image list.
  void AddItem(TCustomNodeData& node, const QString& caption, const QString& description,
               int imageIndex);
  int Count() const;
  TCustomNodeData* Node(int row) const;
  QString Caption(int row) const;
  QString Description(int row) const;
  int ImageIndex(int row) const;

  // kLargeIcons to kTable; other values are ignored.
  void SetViewStyle(int style);
  int ViewStyle() const { return style_; }
  // The view that shows the current style.
  QAbstractItemView& CurrentView() const;

  // With automatic arrangement the icons are laid out again whenever the list changes size or an
  // icon has been dragged; without it they keep their places.
  void SetAutoArrange(bool autoArrange);
  bool AutoArrange() const { return autoArrange_; }
  // Lays all icons out again in list order from the top left.
  void ArrangeToTop();
  // Moves every icon to the place of the icon grid that its centre lies in.
  void SnapToGrid();
  // Moves the icon of `row` by `offset`, as dragging it does; nothing in the list and table
  // styles.
  void MoveIcon(int row, QPoint offset);
  // Orders the items by caption or description, comparing case-sensitively code unit by code
  // unit; the selection stays with its items.
  void SortBy(SortKey key);

  // Rows of the selected items, in list order.
  std::vector<int> SelectedRows() const;
  void SelectOnly(int row);
  void SelectAll();
  void ClearSelection();
  // The row of the item at `point` of the current view's viewport; -1 on empty space.
  int RowAt(QPoint point) const;
  // Where the item of `row` is drawn in the current view's viewport.
  QRect ItemRect(int row) const;
  // The current view has the keyboard focus.
  bool OwnsFocus() const;

 signals:
  void SelectionChanged();
  // A mouse button went down at `point` of the current view's viewport, after the view has
  // updated its selection.
  void Pressed(QPoint point, Qt::MouseButton button);
  void DoubleClicked(QPoint point);

 private:
  void ConnectView(QAbstractItemView& view);

  QStandardItemModel* model_;
  QListView* iconView_;
  QTreeView* tableView_;
  QStyledItemDelegate* iconDelegate_;
  QStyledItemDelegate* besideIconDelegate_;
  int style_ = -1;  // none until the constructor sets the first
  bool autoArrange_ = false;
};

}  // namespace pyratune
