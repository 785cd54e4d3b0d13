#include "configurator/framework/window/NodeTreeView.h"

#include <QMouseEvent>

#include "configurator/framework/NodeTreeItem.h"

namespace pyratune {

NodeTreeView::NodeTreeView(QWidget* parent) : QTreeWidget(parent) {}

NodeTreeItem* NodeTreeView::NodeAt(const QModelIndex& index) const {
  return dynamic_cast<NodeTreeItem*>(itemFromIndex(index));
}

NodeTreeItem* NodeTreeView::NodeAt(const QPoint& viewportPosition) const {
  return dynamic_cast<NodeTreeItem*>(itemAt(viewportPosition));
}

void NodeTreeView::mousePressEvent(QMouseEvent* event) {
  // The right button selects too: the context menu belongs to the node under the pointer.
  QTreeWidget::mousePressEvent(event);
  emit NodePressed(NodeAt(event->position().toPoint()), event->button(),
                   event->globalPosition().toPoint());
}

}  // namespace pyratune
