#pragma once

#include <functional>

#include <QStyledItemDelegate>

namespace pyratune {

// Draws the configuration tree's nodes: each with the device image of its image index, rows 20
// pixels high, and nodes taking part in a multi-node edit in the look the controller gives them.
class NodeItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // Adapts the look of the node at `index` when it takes part in a multi-node edit.
  using MultiNodeLook = std::function<void(const QModelIndex& index, QStyleOptionViewItem&)>;

  NodeItemDelegate(MultiNodeLook multiNodeLook, QObject* parent);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  MultiNodeLook multiNodeLook_;
};

}  // namespace pyratune
