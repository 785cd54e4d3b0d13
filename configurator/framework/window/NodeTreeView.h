#pragma once

#include <QTreeWidget>

namespace pyratune {

class NodeTreeItem;

// The configuration tree: a tree widget of NodeTreeItems that names the node of a model index and
// reports every mouse press with its button, also on empty space. UI thread only.
class NodeTreeView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit NodeTreeView(QWidget* parent);

  NodeTreeItem* NodeAt(const QModelIndex& index) const;
  NodeTreeItem* NodeAt(const QPoint& viewportPosition) const;

 signals:
  // After the view has handled the press; `node` is the node under the pointer, or null.
  void NodePressed(NodeTreeItem* node, Qt::MouseButton button, QPoint globalPosition);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace pyratune
