// Moving through the tree: the history, its drop-downs, navigation requests of the pages, and a
// page that refuses to be left.
#include <gtest/gtest.h>

#include <QMenu>

#include "configurator/framework/NodeTreeItem.h"
#include "tests/configurator_window/WindowFixture.h"

namespace pyratune {
namespace {

// The fixture numbers history positions as follows: 0 is the driver, 1 is the list, and 2 onward
// are the devices.
class WindowNavigationTest : public testing_support::WindowFixture {
 protected:
  // The window over devices 1 to `count`, having visited the driver (on opening), the list and
  // then each device in order.
  void VisitAll(int count) {
    // Addresses 1 to count, one device per address.
    std::vector<LONG> addresses;
    for (LONG address = 1; address <= count; ++address)
      addresses.push_back(address);
    AddHostDevices(addresses);
    OpenWindow();
    SelectInWindow(List());
    for (TCustomNodeData* device : List().Children())
      SelectInWindow(*device);
  }
  TCustomNodeData& Device(int index) { return *List().GetChild(index); }

  // Calls the given fill method on the window, then reads the action texts of the menu found by
  // that object name.
  QStringList MenuTexts(const char* menu, void (TFmDeviceConfig::*fill)()) {
    (config_.get()->*fill)();
    QStringList texts;
    for (const QAction* item : config_->findChild<QMenu*>(QString::fromLatin1(menu))->actions())
      texts << item->text();
    return texts;
  }
};

TEST_F(WindowNavigationTest, OpeningSelectsTheFirstDriverAsTheFirstHistoryEntry) {
  AddHostDevices({1});
  OpenWindow();
  EXPECT_EQ(Current(), &Driver());
  // Opening records the driver as the single entry, so back and forward have nowhere to go.
  EXPECT_EQ(config_->History().Size(), 1u);
  EXPECT_FALSE(Action("acBack").isEnabled());
  EXPECT_FALSE(Action("acForward").isEnabled());
}

TEST_F(WindowNavigationTest, BackTwiceAndForwardOnceFromFourEntriesEndsOnTheThird) {
  // Two steps back from index 3 reach the list, and one step forward reaches device 1 at index 2.
  VisitAll(2);  // driver, list, device 1, device 2
  Action("acBack").trigger();
  Action("acBack").trigger();
  Action("acForward").trigger();
  EXPECT_EQ(Current(), &Device(0));
  EXPECT_EQ(config_->History().Size(), 4u) << "moving through the history records nothing";
  EXPECT_TRUE(Action("acBack").isEnabled());
  EXPECT_TRUE(Action("acForward").isEnabled());
}

TEST_F(WindowNavigationTest, SelectingANodeAfterGoingBackDropsTheEntriesAhead) {
  // Five entries end at index 4. Two steps back reach device 1 at index 2; selecting the driver
  // then drops the two entries ahead and appends itself.
  VisitAll(3);
  Action("acBack").trigger();
  Action("acBack").trigger();
  SelectInWindow(Driver());
  EXPECT_EQ(config_->History().Size(), 4u);  // driver, list, device 1, driver
  EXPECT_FALSE(Action("acForward").isEnabled());
}

TEST_F(WindowNavigationTest, TheDropDownsListSixEntriesEachNearestToTheCurrentOne) {
  VisitAll(8);  // driver, list, devices 1 to 8
  // Ten entries with the index at 9: the back menu holds positions 3 to 8, which are devices 2 to
  // 7.
  EXPECT_EQ(MenuTexts("pmHBack", &TFmDeviceConfig::FillBackMenu),
            QStringList({"Прибор 2", "Прибор 3", "Прибор 4", "Прибор 5", "Прибор 6", "Прибор 7"}));
  EXPECT_TRUE(MenuTexts("pmHForward", &TFmDeviceConfig::FillForwardMenu).isEmpty());

  // Nine steps back reach index 0. The forward menu holds positions 1 to 6: the list, then devices
  // 1 to 5.
  for (int step = 0; step < 9; ++step)
    Action("acBack").trigger();
  EXPECT_EQ(Current(), &Driver());
  EXPECT_EQ(MenuTexts("pmHForward", &TFmDeviceConfig::FillForwardMenu),
            QStringList({"Список", "Прибор 1", "Прибор 2", "Прибор 3", "Прибор 4", "Прибор 5"}));
}

TEST_F(WindowNavigationTest, ChoosingAnEntryOfTheDropDownGoesThereWithoutRecordingIt) {
  // Six entries with the index at 5: the back menu holds positions 0 to 4, so its second action is
  // position 1. Choosing it moves the index there without adding an entry, and forward then
  // reaches position 2, device 1.
  VisitAll(4);
  config_->FillBackMenu();
  auto* menu = config_->findChild<QMenu*>(QStringLiteral("pmHBack"));
  menu->actions().at(1)->trigger();  // driver, list, devices 1 to 3: the list
  EXPECT_EQ(Current(), &List());
  EXPECT_EQ(config_->History().Index(), 1);
  EXPECT_EQ(config_->History().Size(), 6u);
  Action("acForward").trigger();
  EXPECT_EQ(Current(), &Device(0));
}

TEST_F(WindowNavigationTest, DeletingANodeRemovesItsEntriesFromTheHistory) {
  VisitAll(2);
  TCustomNodeData& first = Device(0);
  SelectInWindow(first);
  // The deletion asks for confirmation, and the scripted Yes lets it go ahead.
  questions_.Answer(notice::Answer::Yes);
  Action("actDelete").trigger();

  ASSERT_EQ(List().GetChildCount(), 1u);
  // No entry may still point at the deleted node. The index ends on the last entry, and the
  // current node matches the tree's current item.
  for (std::size_t position = 0; position < config_->History().Size(); ++position)
    EXPECT_NE(config_->History().At(static_cast<int>(position)), &first);
  EXPECT_EQ(config_->History().Index(), static_cast<int>(config_->History().Size()) - 1);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->GetTreeNode(), config_->TreeView().currentItem());
}

TEST_F(WindowNavigationTest, ANavigationRequestSelectsTheNodeOnceTheEventLoopRuns) {
  VisitAll(2);
  config_->PostNavigate(&List());
  EXPECT_EQ(Current(), &Device(1)) << "the request is posted, not carried out at once";
  // QTRY_COMPARE runs the event loop until the posted request has been carried out, or fails on
  // timeout.
  QTRY_COMPARE(Current(), &List());
}

TEST_F(WindowNavigationTest, ANavigationRequestForANodeGoneMeanwhileDoesNothing) {
  VisitAll(2);
  TCustomNodeData* gone = &Device(0);
  // The request for device 1 is posted, then the device is deleted before the event loop runs;
  // processing the request afterwards must leave the current node unchanged.
  config_->PostNavigate(gone);
  questions_.Answer(notice::Answer::Yes);
  SelectInWindow(*gone);
  Action("actDelete").trigger();
  TCustomNodeData* afterDelete = Current();
  QCoreApplication::processEvents();
  EXPECT_EQ(Current(), afterDelete);
}

TEST_F(WindowNavigationTest, APageThatRefusesToBeLeftKeepsTheTreeWhereItIs) {
  AddHostDevices({1, 2});
  OpenWindow();
  Device(0).FrameClass = &testing_support::kRefusingPage;
  SelectInWindow(Device(0));
  ASSERT_NE(config_->CurrentPage(), nullptr);
  testing_support::RefusingPage::Refuse = true;

  // While the page refuses, both the current node and the tree's current item stay on device 1.
  SelectInWindow(Device(1));
  EXPECT_EQ(Current(), &Device(0));
  EXPECT_EQ(config_->TreeView().currentItem(), Device(0).GetTreeNode());

  testing_support::RefusingPage::Refuse = false;
  // Once the flag is cleared, the same selection goes through.
  SelectInWindow(Device(1));
  EXPECT_EQ(Current(), &Device(1));
}

}  // namespace
}  // namespace pyratune
