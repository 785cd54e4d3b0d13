// The window's commands: add with and without asking how many, save, and closing with unsaved
// changes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include "configurator/framework/controls/TCountEdit.h"
#include "configurator/framework/controls/TFormAddMultiple.h"
#include "configurator/framework/pages/NodeListView.h"
#include "configurator/framework/pages/TFrmDeviceDefault.h"
#include "testing/WhileModal.h"
#include "tests/configurator_window/WindowFixture.h"

namespace pyratune {
namespace {

using configurator::TFormAddMultiple;
using pyravex::testkit::WhileModal;
using testing_support::RefusingPage;
using testing_support::TTestDevice;

// Each test opens its own window, so the fixture starts from freshly stored host devices.
class WindowCommandsTest : public testing_support::WindowFixture {
 protected:
  // The window over the list holding devices at `addresses` (its range is 1 to 10), the list
  // selected.
  void OpenOnList(const std::vector<LONG>& addresses) {
    // Devices are stored with the host before OpenWindow, because opening reads the model from the
    // host.
    AddHostDevices(addresses);
    OpenWindow();
    SelectInWindow(List());
  }
};

TEST_F(WindowCommandsTest, WithOneFreeAddressOneItemIsAddedWithoutAsking) {
  // Nine of the ten addresses are used, so only address 10 is free; the item is added at once. No
  // modal widget shows that no dialog was opened.
  OpenOnList({1, 2, 3, 4, 5, 6, 7, 8, 9});
  Action("actAdd").trigger();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(List().GetChildCount(), 10u);
  EXPECT_EQ(List().GetChild(9)->Address, 10);
  EXPECT_EQ(Current(), List().GetChild(9)) << "the new item is selected";
  EXPECT_TRUE(Action("actSave").isEnabled());
}

TEST_F(WindowCommandsTest, WithSeveralFreeAddressesTheDialogOffersAtMostThatMany) {
  // Seven addresses are used, which leaves 8, 9 and 10, so the count is capped at 3. Choosing 2
  // adds 8 and 9 after the existing seven.
  OpenOnList({1, 2, 3, 4, 5, 6, 7});
  int offered = 0;
  QString label;
  WhileModal<TFormAddMultiple>([&] { Action("actAdd").trigger(); },
                               [&](TFormAddMultiple& dialog) {
                                 offered = dialog.CountEdit().maximum();
                                 label = dialog.CountDesc().text();
                                 dialog.CountEdit().setValue(2);
                                 dialog.accept();
                               });
  EXPECT_EQ(offered, 3);
  EXPECT_EQ(label, QStringLiteral("Добавляемое количество (до 3):"));
  ASSERT_EQ(List().GetChildCount(), 9u);
  EXPECT_EQ(List().GetChild(7)->Address, 8);
  EXPECT_EQ(List().GetChild(8)->Address, 9);
}

TEST_F(WindowCommandsTest, CancellingTheDialogAddsNothing) {
  // With nine addresses free the dialog does open; rejecting it leaves the single device alone.
  OpenOnList({1});
  WhileModal<TFormAddMultiple>([&] { Action("actAdd").trigger(); },
                               [](TFormAddMultiple& dialog) { dialog.reject(); });
  EXPECT_EQ(List().GetChildCount(), 1u);
}

// The list gets actAddMultiple in its Actions before it is selected, and the assertion checks that
// the command is then enabled.
TEST_F(WindowCommandsTest, AddingSeveralFromTheFirstFreeAddressSkipsUsedOnes) {
  AddHostDevices({1, 3});
  OpenWindow();
  List().Actions.push_back("actAddMultiple");
  SelectInWindow(List());
  ASSERT_TRUE(Action("actAddMultiple").isEnabled());
  int offered = 0;
  WhileModal<TFormAddMultiple>([&] { Action("actAddMultiple").trigger(); },
                               [&](TFormAddMultiple& dialog) {
                                 offered = dialog.CountEdit().maximum();
                                 dialog.CountEdit().setValue(3);
                                 dialog.accept();
                               });
  // The cap is 8 because addresses 1 and 3 of the ten are already used.
  EXPECT_EQ(offered, 8);
  // Addresses 2 to 4 were asked for; 3 is taken, so two items were added.
  EXPECT_EQ(testing_support::ChildAddresses(List()), (std::vector<LONG>{1, 3, 2, 4}));
}

TEST_F(WindowCommandsTest, SavingCommitsAndDisablesSaveUntilTheNextChange) {
  OpenOnList({1});
  // The dialog is accepted with its preset count, and the assertion checks that this added one
  // item.
  WhileModal<TFormAddMultiple>([&] { Action("actAdd").trigger(); },
                               [](TFormAddMultiple& dialog) { dialog.accept(); });
  ASSERT_EQ(List().GetChildCount(), 2u);
  // Saving commits the configuration, disables Save until something changes again, and records at
  // least one Saved node event.
  Action("actSave").trigger();
  EXPECT_TRUE(config_->Saved());
  EXPECT_FALSE(Action("actSave").isEnabled());
  EXPECT_FALSE(testing_support::NodeEvents::Saved.empty());
}

TEST_F(WindowCommandsTest, ClosingWithoutChangesAsksNothing) {
  OpenOnList({1});
  // Nothing was changed, so close succeeds and no question is put.
  EXPECT_TRUE(config_->close());
  EXPECT_TRUE(questions_.Asked().empty());
}

// One scripted answer to the save question, whether close then succeeds, and whether the
// configuration ends up saved.
struct CloseCase {
  const char* Name;
  notice::Answer Answer;
  bool Closes;
  bool Saved;
};

class WindowCloseTest : public WindowCommandsTest,
                        public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WindowCloseTest, ClosingWithUnsavedChangesAsks) {
  OpenOnList({1});
  // MarkModified gives the window an unsaved change without editing a node. Yes saves and closes,
  // No closes without saving, and Cancel keeps the window open.
  config_->Controller().MarkModified();
  questions_.Answer(GetParam().Answer);
  EXPECT_EQ(config_->close(), GetParam().Closes);
  ASSERT_EQ(questions_.Asked().size(), 1u);
  EXPECT_EQ(questions_.Asked()[0].Text, "Сохранить изменения в конфигураторе?");
  EXPECT_EQ(questions_.Asked()[0].Caption, "Сохранение изменений");
  EXPECT_EQ(questions_.Asked()[0].Choice, notice::Buttons::YesNoCancel);
  EXPECT_EQ(config_->Saved(), GetParam().Saved);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WindowCloseTest,
    ::testing::Values(CloseCase{"Yes", notice::Answer::Yes, true, true},
                      CloseCase{"No", notice::Answer::No, true, false},
                      CloseCase{"Cancel", notice::Answer::Cancel, false, false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.Name); });

TEST_F(WindowCommandsTest, AnsweringYesWhileThePageRefusesToBeLeftKeepsTheWindowOpen) {
  AddHostDevices({1});
  OpenWindow();
  // The first device gets the refusing page class before it is selected, so its page is created as
  // a RefusingPage.
  List().GetChild(0)->FrameClass = &testing_support::kRefusingPage;
  SelectInWindow(*List().GetChild(0));
  config_->Controller().MarkModified();
  RefusingPage::Refuse = true;
  questions_.Answer(notice::Answer::Yes);

  // With the page refusing to be left, answering Yes neither saves nor closes, and Save stays
  // enabled.
  EXPECT_FALSE(config_->close());
  EXPECT_TRUE(Action("actSave").isEnabled());
  EXPECT_FALSE(config_->Saved());
}

TEST_F(WindowCommandsTest, PropertiesOfSeveralSelectedItemsOpenOnePageForAllOfThem) {
  AddHostDevices({1, 2, 3});
  OpenWindow();
  List().Actions.push_back("actProperties");
  SelectInWindow(List());
  auto* listPage = dynamic_cast<TFrmDeviceDefault*>(config_->CurrentPage());
  ASSERT_NE(listPage, nullptr);
  QAbstractItemView& list = listPage->ListView().CurrentView();
  // The list view must have focus; properties then act on the view's selection, rows 0 and 2.
  list.setFocus();
  list.selectionModel()->select(list.model()->index(0, 0), QItemSelectionModel::Select);
  list.selectionModel()->select(list.model()->index(2, 0), QItemSelectionModel::Select);
  ASSERT_TRUE(list.hasFocus());

  Action("actProperties").trigger();
  ASSERT_NE(config_->MultiNodes(), nullptr);
  // One multi-node page is opened for the two selected items, listed in selection order.
  ASSERT_EQ(config_->MultiNodes()->Count(), 2u);
  EXPECT_EQ(config_->MultiNodes()->Item(0), List().GetChild(0)->GetTreeNode());
  EXPECT_EQ(config_->MultiNodes()->Item(1), List().GetChild(2)->GetTreeNode());
  TFrmDeviceCustom* page = config_->CurrentPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->Multi());
  EXPECT_EQ(page->PageControl().tabText(0), QStringLiteral("Общие"));

  // Leaving the multi-node page ends the edit.
  SelectInWindow(*List().GetChild(1));
  EXPECT_EQ(config_->MultiNodes(), nullptr);
  EXPECT_FALSE(config_->CurrentPage()->Multi());
}

TEST_F(WindowCommandsTest, TheViewButtonCyclesTheListPageThroughItsStyles) {
  OpenOnList({1, 2});
  auto* page = dynamic_cast<TFrmDeviceDefault*>(config_->CurrentPage());
  ASSERT_NE(page, nullptr);
  // The style starts at 0, steps through 1, 2 and 3, then wraps back to 0, and the window and its
  // list page keep the same value.
  for (const int expected : {1, 2, 3, 0}) {
    config_->tbViewStyleClick();
    EXPECT_EQ(config_->ViewStyle(), expected);
    EXPECT_EQ(page->PageViewStyle(), expected);
  }
}

TEST_F(WindowCommandsTest, ExpandAndCollapseTakeTheWholeSubtreeOfTheSelectedNode) {
  AddHostDevices({1, 2});
  OpenWindow();
  // A device is created under the first list item to give the tree a deeper level; the tree is
  // then cleared and refilled so the new node appears.
  TTestDevice::Class.CreateAddressed(nullptr, List().GetChild(0), true, 1);
  config_->TreeView().clear();
  config_->Controller().FillTree();
  SelectInWindow(Driver());

  config_->findChild<QToolButton*>(QStringLiteral("tbExpand"))->click();
  for (QTreeWidgetItemIterator it(&config_->TreeView()); *it; ++it)
    EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded()) << (*it)->text(0).toStdString();

  config_->findChild<QToolButton*>(QStringLiteral("tbCollapse"))->click();
  for (QTreeWidgetItemIterator it(&config_->TreeView()); *it; ++it)
    EXPECT_FALSE((*it)->isExpanded()) << (*it)->text(0).toStdString();
}

}  // namespace
}  // namespace pyratune
