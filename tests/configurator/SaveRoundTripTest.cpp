// Saving through the tree controller commits the driver's subtree in the background: a fresh load
// from the file afterwards gives back the same tree; a save that the host refuses says so and
// leaves the file as it was.
#include <gtest/gtest.h>

#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/TListNodes.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/TRubezhList.h"
#include "configurator/rubezh/TRubezhOptions.h"
#include "configurator/rubezh/TRubezhs.h"
#include "tests/configurator/support/ConfiguratorTest.h"
#include "tests/configurator/support/SideConnection.h"
#include "tests/configurator/support/TestWindow.h"
#include "tests/configurator/support/TreeDescription.h"

namespace pyratune {
namespace {

namespace kind = host::node_kind;
using testing_support::AddHostNode;
using testing_support::DescribeModel;
using testing_support::DescribeTree;
using testing_support::ParameterDocument;
using testing_support::SetHostString;

// Each test starts from a host file the constructor has already committed. It then opens the
// Rubezh model over a fresh core, so whatever a test saves is judged by what a later Reopen and
// Open read back.
class SaveRoundTripTest : public testing_support::ConfiguratorTest {
 protected:
  // A committed site: two devices (one with an input), two zones, stored settings.
  SaveRoundTripTest() {
    const auto driver = site_.Driver();
    const auto lists = testing_support::AddRubezhLists(*driver.Get());
    // This port is stored only here and never edited, so the first test can check that it survives
    // the save next to the edited settings.
    host::WriteIntParam(*host::NodeParams(*lists.Settings.Get()).Get(), "portserver", 9100);
    const auto panel = AddHostNode(*lists.Devices.Get(), kind::kDevice, 1, "Панель");
    SetHostString(*panel.Get(), "parameters", ParameterDocument({{"GUID", "P-1"}}));
    // The indicators are text with a CRLF after each entry; Edit later appends a second zone to
    // the panel's list.
    SetHostString(*panel.Get(), "indicators", "Зона 1\r\n");
    AddHostNode(*panel.Get(), kind::kInput, 1, "Вход панели");
    const auto detector = AddHostNode(*lists.Devices.Get(), kind::kDevice, 2, "Датчик");
    SetHostString(*detector.Get(), "parameters", ParameterDocument({{"GUID", "D-2"}}));
    AddHostNode(*lists.Zones.Get(), kind::kZone, 1, "Зона 1");
    AddHostNode(*lists.Zones.Get(), kind::kZone, 2, "Зона 2");
    // The data goes into the file here, and Reopen makes the next core read it as a later session
    // would.
    site_.Commit(*driver.Get());
    Reopen();
  }

  // The root is built before the window that shows it, and Close tears them down in the reverse
  // order.
  void Open() {
    root_ = TRubezhs::New();
    window_ = std::make_unique<testing_support::TestWindow>(root_.get());
    window_->Controller().FillTree();
  }
  void Close() {
    // The window goes first because its tree items and controller point into the model.
    window_.reset();
    root_.reset();
  }
  // In these tests the root's first child is its single driver of type 268.
  TRubezhDrv& Driver() { return *static_cast<TRubezhDrv*>(root_->GetChild(0)); }

  // What a page does when the user renames a node.
  static void Rename(TCustomNodeData& node, const std::string& name) {
    // The model's name, the tree's text and the modified flag change together, as a page changes
    // them.
    node.SetName(name);
    node.GetTreeNode()->SetText(name);
    node.SetModified(true);
  }

  // What a user does in a session: edits settings and devices, adds two devices, deletes one.
  void Edit() {
    TRubezhOptions& options = *Driver().OptionsNode;
    options.Ip = "192.0.2.10";
    options.PortClient = 9300;
    options.Logging = true;
    options.ConfigText = "<config/>";
    options.SetModified(true);
    TRubezhList& devices = *Driver().DevicesNode;
    auto& panel = *static_cast<TRubezhItem*>(devices.GetChild(0));
    Rename(panel, "Панель 1");
    panel.Indicators.push_back("Зона 2");
    TCustomDeviceNode& controller = window_->Controller();
    // This adds devices at addresses 5 and 6, which become children 2 and 3 after the panel and
    // the detector.
    controller.AddRange(*devices.GetTreeNode(), nullptr, true, std::string("5-6"));
    Rename(*devices.GetChild(2), "Новый 5");
    Rename(*devices.GetChild(3), "Новый 6");
    TListNodes doomed;
    // Child 1 is the detector; the first test then checks that its name is gone from the saved
    // model.
    doomed.Add(devices.GetChild(1)->GetTreeNode());
    controller.DoDeleteNodes(doomed);
  }

  std::unique_ptr<TRubezhs> root_;
  std::unique_ptr<testing_support::TestWindow> window_;
};

TEST_F(SaveRoundTripTest, AFreshLoadAfterASaveGivesBackTheSameTree) {
  Open();
  Edit();
  // The action is cleared by hand, so the checks show what SaveAll itself leaves: still off after
  // a success, back on after a refusal in the other test.
  window_->SaveAction().setEnabled(false);

  window_->Controller().SaveAll();

  EXPECT_FALSE(window_->SaveAction().isEnabled());
  // Both descriptions are taken while this window still shows the state just saved.
  const std::string savedModel = DescribeModel(*root_);
  const std::string savedTree = DescribeTree(window_->TreeView());
  // Close comes before Reopen, so no model object or tree item outlives the core it was read from.
  Close();
  Reopen();
  Open();
  EXPECT_EQ(DescribeModel(*root_), savedModel);
  EXPECT_EQ(DescribeTree(window_->TreeView()), savedTree);
  // The settings line joins the values Edit set with the port the constructor stored.
  EXPECT_NE(savedModel.find("ip=192.0.2.10 portserver=9100 portclient=9300 logging=1"),
            std::string::npos);
  EXPECT_NE(savedModel.find("Панель 1"), std::string::npos);
  EXPECT_EQ(savedModel.find("Датчик"), std::string::npos);
}

TEST_F(SaveRoundTripTest, ASaveTheHostRefusesSaysSoAndLeavesTheFileAsItWas) {
  Open();
  // This is the committed state before any edit, which the file must still give back at the end.
  const std::string original = DescribeModel(*root_);
  Edit();
  testing_support::SideConnection other(site_.DatabaseFile());
  // Triggers created over a second connection make every insert, update and delete on the nodes
  // table abort, so the host's store fails inside the database.
  for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
    other.Execute(std::string("CREATE TRIGGER refuse_") + event + " BEFORE " + event +
                  " ON nodes BEGIN SELECT RAISE(ABORT, 'the disk refuses'); END");
  }
  window_->SaveAction().setEnabled(false);

  try {
    window_->Controller().SaveAll();
    // This line is reached only if SaveAll returns normally instead of throwing the host's error.
    ADD_FAILURE() << "the refused save was reported as a success";
  } catch (const host::HostCallError& error) {
    // The error's message must name the host call that failed.
    EXPECT_NE(std::string(error.what()).find("IBDeviceTree.StoreSubtree"), std::string::npos);
  }

  EXPECT_TRUE(window_->SaveAction().isEnabled()) << "the changes are still unsaved";
  // The failed save must not leave the core busy.
  EXPECT_FALSE(site_.Core().IsBusy());
  Close();
  // The triggers are dropped only after Close and before Reopen, so the fresh load reads a file
  // the refused save did not change.
  for (const char* event : {"INSERT", "UPDATE", "DELETE"})
    other.Execute(std::string("DROP TRIGGER refuse_") + event);
  Reopen();
  Open();
  EXPECT_EQ(DescribeModel(*root_), original);
}

}  // namespace
}  // namespace pyratune
