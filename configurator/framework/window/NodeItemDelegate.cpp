/*
 * Gives every tree row at least kItemHeight pixels and, for items that carry an image index, a
 * 16×16 icon from the devices image list; the window's multi-node callback, when set, may then
 * restyle the finished option.
 */
#include "configurator/framework/window/NodeItemDelegate.h"

#include "configurator/framework/NodeTreeItem.h"
#include "configurator/resources/ImageLists.h"

namespace pyratune {

namespace {

constexpr int kItemHeight = 20;

}  // namespace

NodeItemDelegate::NodeItemDelegate(MultiNodeLook multiNodeLook, QObject* parent)
    : QStyledItemDelegate(parent), multiNodeLook_(std::move(multiNodeLook)) {}

QSize NodeItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // This only raises the height: a font that needs more than 20 pixels keeps the larger default
  // hint.
  size.setHeight(std::max(size.height(), kItemHeight));
  return size;
}

void NodeItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const QVariant imageIndex = index.data(NodeTreeItem::kImageIndexRole);
  // Items without the image role keep whatever decoration the default option gave them.
  if (imageIndex.isValid()) {
    option->icon = configurator::ListIcon(configurator::ImageList::Devices, imageIndex.toInt());
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(16, 16);
  }
  // The callback runs after the icon has been set, so it sees the icon and may override it.
  if (multiNodeLook_)
    multiNodeLook_(index, *option);
}

}  // namespace pyratune
