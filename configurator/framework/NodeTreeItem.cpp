/*
 * Binds each tree-view item to one node object. The item keeps the object's pointer, name and
 * image indexes, and answers the image, tooltip and status-tip roles from them. FreeTreeNode frees
 * an item together with its object, item first.
 */
#include "configurator/framework/NodeTreeItem.h"

#include "configurator/framework/TCustomNodeData.h"

namespace pyratune {

NodeTreeItem::NodeTreeItem(TCustomNodeData& data)
    : QTreeWidgetItem(QStringList(QString::fromStdString(data.Name))),
      data_(&data),
      imageIndex_(data.ImageIndex),
      selectedIndex_(data.ImageIndex) {}

void NodeTreeItem::SetImageIndex(int index) {
  imageIndex_ = index;
  emitDataChanged();
}

// Counts the items above this one, so a top-level item gives 0.
int NodeTreeItem::Level() const {
  int level = 0;
  for (const QTreeWidgetItem* above = parent(); above; above = above->parent())
    ++level;
  return level;
}

QVariant NodeTreeItem::data(int column, int role) const {
  if (role == kImageIndexRole)
    return imageIndex_;
  // The pointer's hint: the node's text, and its description in the status bar.
  if (role == Qt::ToolTipRole)
    return text(0);
  if (role == Qt::StatusTipRole)
    return QString::fromStdString(data_->GetDescription());
  return QTreeWidgetItem::data(column, role);
}

void FreeTreeNode(NodeTreeItem* node) {
  if (!node)
    return;
  TCustomNodeData* data = node->Data();
  // The object pointer was read before this delete, because the item's Data() is gone once the
  // item is deleted.
  delete node;
  delete data;
}

}  // namespace pyratune
