#pragma once

#include <memory>
#include <vector>

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/framework/GroupNode.h"
#include "configurator/framework/NodeTreeItem.h"
#include "tests/configurator/support/ConfiguratorTest.h"
#include "tests/configurator/support/TestNodes.h"
#include "tests/configurator/support/TestWindow.h"
#include "tests/configurator/support/TreeDescription.h"

namespace pyratune::testing_support {

// The tree controller in its window over the test driver: Open() reads the model from the host
// and fills the tree. The window goes before the model it shows.
class ControllerFixture : public ConfiguratorTest {
 protected:
  // Devices at these addresses in the host's list (named "Список") before the model is read.
  void AddHostDevices(const std::vector<LONG>& addresses) {
    const auto list = GetGroupNode(0, *site_.Driver().Get());
    host::SetNodeName(*list.Get(), "Список");
    for (const LONG address : addresses)
      AddHostNode(*list.Get(), host::node_kind::kDevice, address,
                  "Прибор " + std::to_string(address));
  }

  void Open() {
    root_ = TTestRoot::New();
    window_ = std::make_unique<TestWindow>(root_.get());
    Controller().FillTree();
  }

  TCustomDeviceNode& Controller() { return window_->Controller(); }
  TTestDriver& Driver() { return *static_cast<TTestDriver*>(root_->GetChild(0)); }
  TTestList& List() { return *Driver().List; }
  NodeTreeItem& ListNode() { return *List().GetTreeNode(); }
  void Select(TCustomNodeData& node) { window_->TreeView().setCurrentItem(node.GetTreeNode()); }

  std::unique_ptr<TTestRoot> root_;
  std::unique_ptr<TestWindow> window_;
};

}  // namespace pyratune::testing_support
