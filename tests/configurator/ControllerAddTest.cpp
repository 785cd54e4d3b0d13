// The tree controller fills the tree and adds nodes: one, several, or a range.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "common/host/HostNodes.h"
#include "configurator/framework/AddressRange.h"
#include "tests/configurator/support/CaseName.h"
#include "tests/configurator/support/ControllerFixture.h"
#include "tests/configurator/support/TreeDescription.h"

namespace pyratune {
namespace {

using testing_support::ByDescription;
using testing_support::ChildAddresses;
using testing_support::DescribeTree;
using testing_support::TTestDevice;

// Adds no members of its own; all setup comes from the controller fixture.
class ControllerAddTest : public testing_support::ControllerFixture {};

// Without the configurator's core the root reads no drivers, so both the model and the widget stay
// empty.
TEST_F(ControllerAddTest, AnEmptyRootLeavesTheTreeEmpty) {
  SetConfiguratorCore(nullptr);
  Open();
  EXPECT_EQ(root_->GetChildCount(), 0u);
  EXPECT_EQ(window_->TreeView().topLevelItemCount(), 0);
}

TEST_F(ControllerAddTest, FillingMirrorsTheModelWithDriversExpandedOneLevel) {
  // The devices are given at addresses 2 then 1, but the list loads its children in address order,
  // so the description shows "Прибор 1" first and List().GetChild(0) is the device at address 1.
  AddHostDevices({2, 1});
  Open();
  TCustomNodeData& first = *List().GetChild(0);
  // The nested device at address 1 is created under the device at address 1, one level below the
  // list.
  TTestDevice::Class.CreateAddressed(nullptr, &first, true, 1);
  // The nested device joined the model after the fill: this fills the tree again from scratch.
  window_->TreeView().clear();
  Controller().FillTree();

  EXPECT_EQ(DescribeTree(window_->TreeView()),
            "Драйвер 268 (0)\n"
            "  Список (0)\n"
            "    Прибор 1 (0)\n"
            "      Устройство 01 (0)\n"
            "    Прибор 2 (0)\n");
  // Only the driver's item is opened by the fill, so the list item below it stays closed even
  // though it has children.
  EXPECT_TRUE(Driver().GetTreeNode()->isExpanded());
  EXPECT_FALSE(ListNode().isExpanded()) << "one level only";
}

// Counts the runs of the event loop: each run delivers its one pending event, which posts the
// next one for the following run.
class EventLoopRuns : public QObject {
 public:
  // Posting from the constructor means the count starts as soon as the object exists; a run of the
  // loop that happens before construction is never counted.
  EventLoopRuns() { Post(); }
  int Count = 0;

 protected:
  // Only User events are counted; anything else goes to the base class unchanged.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User)
      return QObject::event(event);
    ++Count;
    // Reposting keeps exactly one event pending, so Count grows by one for each time the loop
    // processes posted events, not for each event.
    Post();
    return true;
  }

 private:
  void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
};

// Drivers is the total number of driver nodes; EventLoopRuns is how many times BuildTree is
// expected to let the loop run.
struct DriverCountCase {
  const char* Description;
  int Drivers;
  int EventLoopRuns;
};

class BuildTreeTest : public testing_support::ControllerFixture,
                      public ::testing::WithParamInterface<DriverCountCase> {};

TEST_P(BuildTreeTest, LetsTheEventLoopRunOncePerTwoHundredDrivers) {
  const auto hostRoot = site_.Node(0);
  // The loop starts at 1 because the host site already holds one driver, so 450 drivers means 449
  // extra host nodes of type 268.
  for (int made = 1; made < GetParam().Drivers; ++made)
    host::CreateChildNode(*hostRoot.Get(), 26, 268);
  // The root and window are rebuilt after the host nodes exist, so that the new root reads every
  // driver.
  root_ = testing_support::TTestRoot::New();
  window_ = std::make_unique<testing_support::TestWindow>(root_.get());
  // Created just before BuildTree, so only loop runs during the build are counted.
  const EventLoopRuns runs;

  Controller().BuildTree();

  EXPECT_EQ(window_->TreeView().topLevelItemCount(), GetParam().Drivers);
  EXPECT_EQ(runs.Count, GetParam().EventLoopRuns) << GetParam().Description;
}

// One run per complete two hundred drivers: 199 gives 0, 200 gives 1, and 450 gives 2, because 450
// / 200 rounds down to 2.
INSTANTIATE_TEST_SUITE_P(Drivers, BuildTreeTest,
                         ::testing::Values(DriverCountCase{"one driver", 1, 0},
                                           DriverCountCase{"199 drivers", 199, 0},
                                           DriverCountCase{"200 drivers", 200, 1},
                                           DriverCountCase{"450 drivers", 450, 2}),
                         ByDescription());

// Even with a single driver, FillTree processes pending events once after filling.
TEST_F(ControllerAddTest, FillTreeLetsTheEventLoopRunOnceMore) {
  Open();
  window_->TreeView().clear();
  const EventLoopRuns runs;
  Controller().FillTree();
  EXPECT_EQ(runs.Count, 1);
}

// First and Last are the expected parse results, with -1 where no number follows the dash.
struct RangeTextCase {
  const char* Description;
  const char* Text;
  std::int64_t First;
  std::int64_t Last;
};

class ParseAddressRangeTest : public ::testing::TestWithParam<RangeTextCase> {};

TEST_P(ParseAddressRangeTest, TakesTheLeadingNumbersBeforeAndAfterTheDash) {
  const TAddressRange range = ParseAddressRange(GetParam().Text);
  EXPECT_EQ(range.First, GetParam().First) << GetParam().Description;
  EXPECT_EQ(range.Last, GetParam().Last) << GetParam().Description;
}

// Parsing stops at the first non-digit, so "12ab-14cd" gives 12 and 14, and "1-2-3" ignores
// everything after the second dash. A missing number before the dash reads as 0, while a missing
// number after it, or an empty text, gives -1. "99999999999" does not fit in 32 bits and is
// clamped to 2147483647 on both ends.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseAddressRangeTest,
    ::testing::Values(
        RangeTextCase{"a single number", "5", 5, 5}, RangeTextCase{"a range", "3-7", 3, 7},
        RangeTextCase{"a reversed range", "7-3", 7, 3}, RangeTextCase{"an empty text", "", -1, -1},
        RangeTextCase{"no digit first", "x-4", 0, 4}, RangeTextCase{"a leading dash", "-5", 0, 5},
        RangeTextCase{"nothing after the dash", "9-", 9, -1},
        RangeTextCase{"digits end the numbers", "12ab-14cd", 12, 14},
        RangeTextCase{"only the first dash counts", "1-2-3", 1, 2},
        RangeTextCase{"too many digits stop at the largest address", "99999999999", 2147483647,
                      2147483647}),
    ByDescription());

// SkipUsed selects whether addresses already held by a child are left out of the range.
struct AddRangeCase {
  const char* Description;
  const char* Text;
  bool SkipUsed;
  std::vector<LONG> Addresses;  // of the list's children afterwards, in creation order
};

class AddRangeTest : public testing_support::ControllerFixture,
                     public ::testing::WithParamInterface<AddRangeCase> {};

// A list with addresses 1 to 10 and children at 4 and 5.
TEST_P(AddRangeTest, CreatesOneItemPerAddressWhenTheRangeFits) {
  const AddRangeCase& c = GetParam();
  AddHostDevices({4, 5});
  Open();
  // The host children are counted before adding, so the check below sees only the host nodes this
  // call creates.
  const std::size_t before = host::NodeChildren(*List().SubDevice.Get()).size();

  Controller().AddRange(ListNode(), nullptr, c.SkipUsed, std::string(c.Text));

  EXPECT_EQ(ChildAddresses(List()), c.Addresses) << c.Description;
  EXPECT_EQ(ListNode().childCount(), static_cast<int>(c.Addresses.size())) << c.Description;
  // The two existing children were there before, so the growth is the item count minus 2; for
  // "3-7" without skipping that is 7 - 2 = 5 new host nodes.
  EXPECT_EQ(host::NodeChildren(*List().SubDevice.Get()).size() - before, c.Addresses.size() - 2)
      << c.Description << ": one host node per new item";
  EXPECT_TRUE(window_->SaveAction().isEnabled());
  EXPECT_TRUE(window_->TreeView().updatesEnabled()) << "the update bracket is closed";
}

// Skipping used addresses turns 3-7 into 3, 6 and 7 after the existing 4 and 5; not skipping
// creates duplicates at 4 and 5. A range with an end outside 1 to 10 adds nothing at all: "0-2"
// adds no 1 or 2. A reversed range adds nothing, and so does an open end, whose -1 is out of
// range. An empty text adds nothing, unlike a missing text.
INSTANTIATE_TEST_SUITE_P(
    Ranges, AddRangeTest,
    ::testing::Values(AddRangeCase{"3-7 skipping used addresses", "3-7", true, {4, 5, 3, 6, 7}},
                      AddRangeCase{"3-7 not skipping", "3-7", false, {4, 5, 3, 4, 5, 6, 7}},
                      AddRangeCase{"12-14 beyond the maximum", "12-14", true, {4, 5}},
                      AddRangeCase{"7-3 reversed", "7-3", true, {4, 5}},
                      AddRangeCase{"0-2 below the minimum", "0-2", true, {4, 5}},
                      AddRangeCase{"a single used address not skipped", "5", false, {4, 5, 5}},
                      AddRangeCase{"up to the maximum", "9-10", true, {4, 5, 9, 10}},
                      AddRangeCase{"an empty text", "", true, {4, 5}},
                      AddRangeCase{"an open end", "9-", true, {4, 5}}),
    ByDescription());

// With no text at all, one item is added instead of a range. Addresses 1 and 2 are taken, so it
// gets 3, named through the two-digit template as "Устройство 03".
TEST_F(ControllerAddTest, AddRangeWithoutTextAddsOneItemAtTheFirstFreeAddressAndSelectsIt) {
  AddHostDevices({1, 2});
  Open();

  NodeTreeItem* created = Controller().AddRange(ListNode(), nullptr, true, std::nullopt);

  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Data()->Address, 3);
  EXPECT_EQ(created->Text(), "Устройство 03");
  EXPECT_EQ(window_->TreeView().currentItem(), created);
  EXPECT_EQ(Controller().Current(), created->Data()) << "the window took the selection";
  EXPECT_TRUE(created->isExpanded());
  EXPECT_EQ(created->ParentNode(), &ListNode());
}

TEST_F(ControllerAddTest, AddSeveralTakesTheLowestFreeAddressesOneAfterAnother) {
  AddHostDevices({2});
  Open();

  // Each new item takes the lowest address still free at that moment. With 2 used, three items get
  // 1, 3 and 4, and the last one created is returned.
  NodeTreeItem* last = Controller().AddSeveral(ListNode(), nullptr, 3);

  EXPECT_EQ(ChildAddresses(List()), (std::vector<LONG>{2, 1, 3, 4}));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Data()->Address, 4);
  EXPECT_TRUE(window_->SaveAction().isEnabled());
}

TEST_F(ControllerAddTest, AddSeveralStopsAddingWhenNoAddressIsLeft) {
  AddHostDevices({2});
  Open();
  // With the maximum at 3 and 2 used, only 1 and 3 are free, so two of the five requested items
  // are made and the rest are dropped without an error.
  List().SetMaxAddress(3);

  Controller().AddSeveral(ListNode(), nullptr, 5);

  EXPECT_EQ(ChildAddresses(List()), (std::vector<LONG>{2, 1, 3}));
}

// The name passed to CreateChild replaces the template name and also becomes the tree item's text.
TEST_F(ControllerAddTest, CreateChildNamesTheItemAndPlacesItAtTheAddress) {
  Open();
  NodeTreeItem* node =
      Controller().CreateChild(List(), &ListNode(), TTestDevice::Class, 0, std::string("Нулевой"));
  EXPECT_EQ(node->Data()->Address, 0) << "an explicit 0 is an address";
  EXPECT_EQ(node->Data()->Name, "Нулевой");
  EXPECT_EQ(node->Text(), "Нулевой");
}

TEST_F(ControllerAddTest, AddTreeNodeShowsItsOwnText) {
  Open();
  // A null parent makes a top-level item. Index 0 already holds the driver, so the new item lands
  // at index 1.
  NodeTreeItem* top = Controller().AddTreeNode(nullptr, "Сверху", List());
  NodeTreeItem* child = Controller().AddTreeNode(top, "Снизу", List());
  EXPECT_EQ(window_->TreeView().topLevelItem(1), top);
  EXPECT_EQ(child->ParentNode(), top);
  EXPECT_EQ(child->Text(), "Снизу");
  // The item points at List() even though the list has its own tree node; AddTreeNode does not
  // check that.
  EXPECT_EQ(child->Data(), &List());
}

// An item class that cannot create its items.
TDeviceNodeData* CreateNoItem(com::ComPtr<IBSubDevice>, TCustomNodeData*, bool, LONG) {
  throw std::runtime_error("no item");
}
// A factory whose create function always throws, used to make an add fail partway.
const DeviceNodeFactory kFailingItem{"TFailingItem", &CreateNoItem};

TEST_F(ControllerAddTest, AFailingAddStillClosesItsBracketAndEnablesSave) {
  Open();
  // The exception reaches the caller, yet the tree's updates come back on and Save is enabled, so
  // the update bracket is closed on failure too.
  EXPECT_THROW(Controller().AddRange(ListNode(), &kFailingItem, false, std::string("1-2")),
               std::runtime_error);
  EXPECT_TRUE(window_->TreeView().updatesEnabled());
  EXPECT_TRUE(window_->SaveAction().isEnabled());
  EXPECT_THROW(Controller().AddSeveral(ListNode(), &kFailingItem, 1), std::runtime_error);
  EXPECT_TRUE(window_->TreeView().updatesEnabled());
}

}  // namespace
}  // namespace pyratune
