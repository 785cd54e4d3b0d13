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

int NodeTreeItem::Level() const {
  int level = 0;
  for (const QTreeWidgetItem* above = parent(); above; above = above->parent())
    ++level;
  return level;
}

QVariant NodeTreeItem::data(int column, int role) const {
  if (role == kImageIndexRole)
    return imageIndex_;
  return QTreeWidgetItem::data(column, role);
}

void FreeTreeNode(NodeTreeItem* node) {
  if (!node)
    return;
  TCustomNodeData* data = node->Data();
  delete node;
  delete data;
}

}  // namespace pyratune
