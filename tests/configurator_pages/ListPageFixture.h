#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QTest>

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/framework/GroupNode.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/pages/NodeListView.h"
#include "configurator/framework/pages/TFrmDeviceDefault.h"
#include "configurator/framework/pages/TObjectInfo.h"
#include "tests/configurator/support/ConfiguratorTest.h"
#include "tests/configurator/support/TestNodes.h"
#include "tests/configurator/support/TestPageWindow.h"

namespace pyratune::testing_support {

// A device of the test driver's list as the host holds it.
struct HostDevice {
  LONG Address;
  std::string Name;
  std::string Description;
};

// The test driver's model in a window with a page area: the list (named "Список") holds the
// given devices. Show() opens a list page for a node as the window does: the node is selected in
// the tree, and the page is its Frame, which the window closes when it goes.
class ListPageFixture : public ConfiguratorTest {
 protected:
  void Open(const std::vector<HostDevice>& devices) {
    const auto list = GetGroupNode(0, *site_.Driver().Get());
    host::SetNodeName(*list.Get(), "Список");
    for (const HostDevice& device : devices)
      AddHostNode(*list.Get(), host::node_kind::kDevice, device.Address, device.Name);
    root_ = TTestRoot::New();
    window_ = std::make_unique<TestPageWindow>(root_.get());
    window_->TreeView().blockSignals(true);
    Controller().FillTree();
    window_->TreeView().blockSignals(false);
    for (std::size_t index = 0; index < devices.size(); ++index)
      List().GetChild(index)->Description = devices[index].Description;
  }

  // Devices 1 to `count`, "Прибор N" described "Описание N".
  void OpenNumbered(int count) {
    std::vector<HostDevice> devices;
    for (int address = 1; address <= count; ++address)
      devices.push_back(
          {address, "Прибор " + std::to_string(address), "Описание " + std::to_string(address)});
    Open(devices);
  }

  TFrmDeviceDefault& Show(TCustomNodeData& node) {
    window_->TreeView().setCurrentItem(node.GetTreeNode());
    auto nodes = std::make_unique<TListNodes>();
    nodes->Add(node.GetTreeNode());
    page_ = OpenPage<TFrmDeviceDefault>(*window_, std::move(nodes), [this] {
              ++Modifications;
            }).release();
    node.SetFrame(page_);
    return *page_;
  }

  // Shows the window and gives the list the keyboard focus.
  void FocusList() {
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    page_->ListView().CurrentView().setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return page_->ListView().OwnsFocus(); }));
  }

  TCustomDeviceNode& Controller() { return window_->Controller(); }
  TTestDriver& Driver() { return *static_cast<TTestDriver*>(root_->GetChild(0)); }
  TTestList& List() { return *Driver().List; }
  TCustomNodeData& Device(std::size_t index) { return *List().GetChild(index); }
  NodeListView& ListView() { return page_->ListView(); }
  QWidget& Viewport() { return *ListView().CurrentView().viewport(); }
  QPoint ItemCentre(int row) { return ListView().ItemRect(row).center(); }

  std::vector<QString> Captions() {
    std::vector<QString> captions;
    for (int row = 0; row < ListView().Count(); ++row)
      captions.push_back(ListView().Caption(row));
    return captions;
  }

  int Modifications = 0;
  std::unique_ptr<TTestRoot> root_;
  std::unique_ptr<TestPageWindow> window_;
  TFrmDeviceDefault* page_ = nullptr;  // the shown node's Frame
};

}  // namespace pyratune::testing_support
