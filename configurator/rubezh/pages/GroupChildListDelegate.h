#pragma once

#include <QStyledItemDelegate>

namespace pyratune {

// Draws the members of a group on the device page: each item 18 pixels high, its text 2 pixels
// from the item's left and top edges, in the window's text colour on the window's background
// whether or not it is selected (the list only shows who belongs to the group, there is nothing
// to choose), with a focus rectangle around the focused item. UI thread only.
class GroupChildListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kItemHeight = 18;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace pyratune
