#pragma once

#include <optional>
#include <vector>

namespace pyratune {

class TCustomNodeData;

// What the node model and the tree controller know of a property page: the window creates pages
// for the selected nodes and the controller closes them. Deleting a page through this interface
// destroys it. UI thread only.
class NodePage {
 public:
  virtual ~NodePage() = default;

  // The page edits more than one node at once.
  virtual bool Multi() const = 0;

  // For a list page whose list has the keyboard focus: the node objects of the selected list
  // items, in list order (possibly none). Nothing for any other page, or when the list lacks
  // the focus.
  virtual std::optional<std::vector<TCustomNodeData*>> FocusedListSelection() const = 0;
};

}  // namespace pyratune
