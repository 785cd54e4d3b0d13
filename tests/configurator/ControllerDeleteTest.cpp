// The tree controller deletes nodes after asking, with their host nodes, tree nodes and objects.
#include <gtest/gtest.h>

#include <QApplication>

#include "common/host/HostNodes.h"
#include "configurator/framework/TListNodes.h"
#include "tests/configurator/support/ControllerFixture.h"
#include "tests/configurator/support/ScriptedQuestions.h"

namespace pyratune {
namespace {

using notice::Answer;
using testing_support::ChildAddresses;
using testing_support::ScriptedQuestions;
using testing_support::TTestDevice;

// Fixture for deletion tests; questions_ holds the scripted answers that the confirmation prompts
// consume.
class ControllerDeleteTest : public testing_support::ControllerFixture {
 protected:
  // Collects the objects' tree nodes in the given order. Each object must already have a tree
  // node, so it is used only after Open.
  static std::unique_ptr<TListNodes> NodesOf(std::initializer_list<TCustomNodeData*> objects) {
    auto nodes = std::make_unique<TListNodes>();
    for (TCustomNodeData* object : objects)
      nodes->Add(object->GetTreeNode());
    return nodes;
  }
  // Counts the host nodes directly below the list's host node; a device's own host children are
  // not included.
  std::size_t HostDevices() { return host::NodeChildren(*List().SubDevice.Get()).size(); }

  // Answers queued with Answer are consumed in order, and every question asked is recorded in
  // Asked with its text, caption, buttons and icon.
  ScriptedQuestions questions_;
};

TEST_F(ControllerDeleteTest, DeletingAListWithChildrenAsksAboutItsContentsAndKeepsTheList) {
  AddHostDevices({1, 2, 3});
  Open();
  questions_.Answer(Answer::Yes);

  // A list with children is emptied rather than removed: its items, tree items and host nodes go,
  // and the list and its tree node remain.
  Controller().DeleteNodes(NodesOf({&List()}));

  ASSERT_EQ(questions_.Asked().size(), 1u);
  EXPECT_EQ(questions_.Asked()[0].Text, "Удалить всё содержимое [Список]?");
  EXPECT_EQ(questions_.Asked()[0].Caption, "Подтверждение");
  EXPECT_EQ(questions_.Asked()[0].Choice, notice::Buttons::YesNo);
  EXPECT_EQ(questions_.Asked()[0].Icon, notice::NoticeIcon::Question);
  EXPECT_EQ(List().GetChildCount(), 0u);
  EXPECT_EQ(ListNode().childCount(), 0);
  EXPECT_EQ(HostDevices(), 0u);
  EXPECT_EQ(Driver().GetChildCount(), 1u) << "the list itself stays";
  EXPECT_TRUE(window_->SaveAction().isEnabled());
}

TEST_F(ControllerDeleteTest, DeletingADeviceAsksAboutItAndTakesItsSubtree) {
  AddHostDevices({4, 5});
  Open();
  TCustomNodeData& device = *List().GetChild(0);
  // The device at address 4 gets a child at address 1, so deleting the device must take a subtree
  // of two objects.
  Controller().AddRange(*device.GetTreeNode(), &TTestDevice::Class, false, std::string("1"));
  questions_.Answer(Answer::Yes);

  Controller().DeleteNodes(NodesOf({&device}));

  ASSERT_EQ(questions_.Asked().size(), 1u);
  EXPECT_EQ(questions_.Asked()[0].Text, "Удалить [Прибор 4]?");
  EXPECT_EQ(ChildAddresses(List()), (std::vector<LONG>{5}));
  EXPECT_EQ(ListNode().childCount(), 1);
  // One host device is left because the nested child's host node sits below the device's, not
  // directly below the list.
  EXPECT_EQ(HostDevices(), 1u);
  EXPECT_EQ(testing_support::NodeEvents::Destroyed, 2) << "the device and its child";
}

TEST_F(ControllerDeleteTest, AListWithoutChildrenIsAskedAboutAsItself) {
  Open();
  questions_.Answer(Answer::No);
  // Answering No leaves the childless list in place; the question names the list itself because it
  // has no contents to ask about.
  Controller().DeleteNodes(NodesOf({&List()}));
  ASSERT_EQ(questions_.Asked().size(), 1u);
  EXPECT_EQ(questions_.Asked()[0].Text, "Удалить [Список]?");
  EXPECT_EQ(Driver().GetChildCount(), 1u);
}

TEST_F(ControllerDeleteTest, DeletingSeveralNodesAsksWithTheirCount) {
  AddHostDevices({1, 2, 3});
  Open();
  questions_.Answer(Answer::Yes);

  // The devices at addresses 1 and 3 are chosen, so only 2 remains afterwards.
  Controller().DeleteNodes(NodesOf({List().GetChild(0), List().GetChild(2)}));

  ASSERT_EQ(questions_.Asked().size(), 1u);
  EXPECT_EQ(questions_.Asked()[0].Text, "Удалить выделенные объекты [2]?");
  EXPECT_EQ(ChildAddresses(List()), (std::vector<LONG>{2}));
  EXPECT_EQ(HostDevices(), 1u);
}

TEST_F(ControllerDeleteTest, DecliningChangesNothing) {
  AddHostDevices({1, 2});
  Open();
  // One No is queued for each of the two calls; each call asks exactly once.
  questions_.Answer(Answer::No);
  questions_.Answer(Answer::No);

  Controller().DeleteNodes(NodesOf({&List()}));
  Controller().DeleteNodes(NodesOf({List().GetChild(0), List().GetChild(1)}));

  EXPECT_EQ(questions_.Asked().size(), 2u);
  EXPECT_EQ(ChildAddresses(List()), (std::vector<LONG>{1, 2}));
  EXPECT_EQ(ListNode().childCount(), 2);
  EXPECT_EQ(HostDevices(), 2u);
  // Nothing was changed, so Save stays disabled.
  EXPECT_FALSE(window_->SaveAction().isEnabled());
}

TEST_F(ControllerDeleteTest, NothingToDeleteAsksNothing) {
  Open();
  // Both a null list and an empty list return before any question.
  Controller().DeleteNodes(nullptr);
  Controller().DeleteNodes(std::make_unique<TListNodes>());
  EXPECT_TRUE(questions_.Asked().empty());
}

TEST_F(ControllerDeleteTest, ANodeListedWithItsAncestorGoesWithTheAncestor) {
  AddHostDevices({1, 2});
  Open();
  TCustomNodeData& device = *List().GetChild(0);
  Controller().AddRange(*device.GetTreeNode(), &TTestDevice::Class, false, std::string("1-2"));
  // The child at address 2 is listed before its parent and the child at 1 after it. The children
  // go with the device, and each object is destroyed once, for 3 in total.
  auto nodes = NodesOf({device.GetChild(1), &device, device.GetChild(0)});

  // DoDeleteNodes deletes without a question, which is why no answer is queued.
  Controller().DoDeleteNodes(*nodes);

  EXPECT_EQ(ChildAddresses(List()), (std::vector<LONG>{2}));
  EXPECT_EQ(testing_support::NodeEvents::Destroyed, 3);
  EXPECT_EQ(HostDevices(), 1u);
}

TEST_F(ControllerDeleteTest, AfterDeletingTheWindowShowsTheCurrentNodeAgain) {
  AddHostDevices({1, 2});
  Open();
  // The device at address 2 is current; after the device at 1 is deleted it becomes child 0, which
  // is why the check below looks at index 0.
  Select(*List().GetChild(1));
  const int changesBefore = window_->TreeViewChanges;
  auto nodes = NodesOf({List().GetChild(0)});

  Controller().DoDeleteNodes(*nodes);

  // The window is told about the tree change, shows the surviving current node again, drops the
  // busy cursor and turns updates back on.
  EXPECT_GT(window_->TreeViewChanges, changesBefore);
  EXPECT_EQ(Controller().Current(), List().GetChild(0));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
  EXPECT_TRUE(window_->TreeView().updatesEnabled());
}

TEST_F(ControllerDeleteTest, DeletingTheCurrentNodeMovesTheSelection) {
  AddHostDevices({1, 2});
  Open();
  Select(*List().GetChild(0));
  auto nodes = NodesOf({List().GetChild(0)});

  // When the current node itself goes, the selection moves to a remaining node, and the
  // controller's current node stays in step with the view's current item.
  Controller().DoDeleteNodes(*nodes);

  ASSERT_NE(Controller().Current(), nullptr);
  EXPECT_EQ(Controller().Current()->GetTreeNode(), window_->TreeView().currentItem());
}

}  // namespace
}  // namespace pyratune
