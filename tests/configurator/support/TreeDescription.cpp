/*
 * Renders a node-object tree and a Qt tree view as indented text, so tests can compare whole
 * structures by string equality. Describe walks TCustomNodeData children depth first and adds the
 * Rubezh-specific fields wherever a dynamic_cast matches. DescribeItem walks QTreeWidgetItem
 * children, treats each item as a NodeTreeItem and marks with "!" any item whose link to its node
 * object does not lead back to it. DescribeModel and DescribeTree start the recursion at depth
 * zero and collect everything in one stream.
 */
#include "tests/configurator/support/TreeDescription.h"

#include <sstream>

#include <QTreeWidget>

#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/TCustomNodeData.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/TRubezhOptions.h"

namespace pyratune::testing_support {

namespace {

void Describe(const TCustomNodeData& node, int depth, std::ostringstream& out) {
  // Two spaces per level of depth, so a node at depth 3 is indented by six spaces.
  out << std::string(2 * depth, ' ') << node.Name << " [kind " << node.Kind << ", address "
      << node.Address << ", image " << node.ImageIndex << "]";
  // The two casts are tried independently, so an object of both classes would print both groups of
  // fields.
  if (const auto* options = dynamic_cast<const TRubezhOptions*>(&node)) {
    out << " ip=" << options->Ip << " portserver=" << options->PortServer
        << " portclient=" << options->PortClient << " logging=" << options->Logging
        << " config=" << options->ConfigText;
  }
  if (const auto* item = dynamic_cast<const TRubezhItem*>(&node)) {
    out << " guid=" << item->Guid << " indicators=";
    for (const std::string& entry : item->Indicators)
      out << entry << ";";
    // Params is dereferenced without a check, so every TRubezhItem described must have its
    // parameters set.
    out << " parameters=" << item->Params->ToXmlText();
  }
  out << "\n";
  for (const TCustomNodeData* child : node.Children())
    Describe(*child, depth + 1, out);
}

void DescribeItem(const QTreeWidgetItem& item, int depth, std::ostringstream& out) {
  // The cast is unchecked: every item in the described tree must really be a NodeTreeItem.
  const auto& node = static_cast<const NodeTreeItem&>(item);
  out << std::string(2 * depth, ' ') << node.Text() << " (" << node.ImageIndex() << ")";
  // Flags an item with no object, or one whose object's tree node is some other item.
  if (!node.Data() || node.Data()->GetTreeNode() != &node)
    out << " !";
  out << "\n";
  for (int index = 0; index < item.childCount(); ++index)
    DescribeItem(*item.child(index), depth + 1, out);
}

}  // namespace

std::string DescribeModel(const TCustomNodeData& node) {
  std::ostringstream out;
  Describe(node, 0, out);
  return out.str();
}

std::vector<LONG> ChildAddresses(const TCustomNodeData& node) {
  std::vector<LONG> addresses;
  for (const TCustomNodeData* child : node.Children())
    addresses.push_back(child->Address);
  return addresses;
}

std::string DescribeTree(const QTreeWidget& tree) {
  std::ostringstream out;
  for (int index = 0; index < tree.topLevelItemCount(); ++index)
    DescribeItem(*tree.topLevelItem(index), 0, out);
  return out.str();
}

}  // namespace pyratune::testing_support
