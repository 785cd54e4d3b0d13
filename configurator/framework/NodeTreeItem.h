#pragma once

#include <string>

#include <QTreeWidgetItem>

namespace pyratune {

class TCustomNodeData;

// A node of the configuration tree view: shows one node object, which it finds through Data(); the
// object finds it through its TreeNode. The tree view owns its nodes; a node owns the nodes below
// it. The image indexes are those of the window's tree image list; a view reads them through
// kImageIndexRole. UI thread only.
class NodeTreeItem : public QTreeWidgetItem {
 public:
  // The node's image index (an int), for item delegates.
  static constexpr int kImageIndexRole = Qt::UserRole + 1;

  // A node showing `data`: its Name as text, its ImageIndex as image and selected image.
  explicit NodeTreeItem(TCustomNodeData& data);

  TCustomNodeData* Data() const { return data_; }

  std::string Text() const { return text(0).toStdString(); }
  void SetText(const std::string& text) { setText(0, QString::fromStdString(text)); }

  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index) { selectedIndex_ = index; }

  // 0 for a top-level node, 1 for its children, and so on.
  int Level() const;
  NodeTreeItem* ParentNode() const { return static_cast<NodeTreeItem*>(parent()); }
  NodeTreeItem* ChildNode(int index) const { return static_cast<NodeTreeItem*>(child(index)); }

  QVariant data(int column, int role) const override;

 private:
  TCustomNodeData* data_;
  int imageIndex_;
  int selectedIndex_;
};

// Deletes `node` from its view with the nodes below it, then frees its node object with the
// objects below it. Neither touches the host.
void FreeTreeNode(NodeTreeItem* node);

}  // namespace pyratune
