#pragma once

#include <string>
#include <vector>

#include "common/com/Types.h"

class QTreeWidget;

namespace pyratune {
class TCustomNodeData;
}

namespace pyratune::testing_support {

// The subtree of `node` as text, one line per node object, indented by depth: its name, kind,
// address and image, and for the Rubezh classes what they carry (settings, identifier, indicators,
// parameters). Two trees are equal when their descriptions are.
std::string DescribeModel(const TCustomNodeData& node);

// The addresses of the node's children, in order.
std::vector<LONG> ChildAddresses(const TCustomNodeData& node);

// The tree view as text: per tree node its text and image, and "!" where the node and its object
// do not point to each other.
std::string DescribeTree(const QTreeWidget& tree);

}  // namespace pyratune::testing_support
