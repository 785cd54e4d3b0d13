#include "configurator/rubezh/import/ClearConfig.h"

#include <stdexcept>

#include "configurator/framework/ControllerWindow.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhList.h"
#include "configurator/rubezh/TRubezhOptions.h"
#include "configurator/rubezh/import/TreeEditLock.h"

namespace pyratune {

namespace {

// Last to first, so that the children left keep their places until they go.
void RemoveChildren(ControllerWindow& window, TCustomNodeData* list) {
  if (!list)
    return;
  while (const std::size_t count = list->GetChildCount()) {
    NodeTreeItem* treeNode = list->GetChild(count - 1)->GetTreeNode();
    if (!treeNode)
      throw std::logic_error("the driver's subtree is not shown in the tree");
    window.DeleteNode(*treeNode);
    if (list->GetChildCount() >= count)
      throw std::logic_error("the window did not remove a node of the driver");
  }
}

}  // namespace

void ClearConfig(ControllerWindow& window, TRubezhDrv& driver) {
  const TreeEditLock lock(window.TreeView(), window.SaveAction());
  if (TRubezhOptions* options = driver.OptionsNode) {
    options->ConfigText.clear();
    // Else the settings, unchanged as far as the window knows, would keep the old text.
    options->SetModified(true);
  }
  RemoveChildren(window, driver.DevicesNode);
  RemoveChildren(window, driver.ZonesNode);
}

}  // namespace pyratune
