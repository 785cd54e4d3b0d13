// The window's commands: add with and without asking how many, save, and closing with unsaved
// changes.
#include <gtest/gtest.h>

#include <QLabel>

#include "configurator/framework/controls/TCountEdit.h"
#include "configurator/framework/controls/TFormAddMultiple.h"
#include "tests/configurator_window/WindowFixture.h"

namespace pyratune {
namespace {

using configurator::TFormAddMultiple;
using testing_support::ModalHandler;
using testing_support::RefusingPage;

class WindowCommandsTest : public testing_support::WindowFixture {
 protected:
  // The window over the list holding devices at `addresses` (its range is 1 to 10), the list
  // selected.
  void OpenOnList(const std::vector<LONG>& addresses) {
    AddHostDevices(addresses);
    OpenWindow();
    SelectInWindow(List());
  }
};

TEST_F(WindowCommandsTest, WithOneFreeAddressOneItemIsAddedWithoutAsking) {
  OpenOnList({1, 2, 3, 4, 5, 6, 7, 8, 9});
  Action("actAdd").trigger();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(List().GetChildCount(), 10u);
  EXPECT_EQ(List().GetChild(9)->Address, 10);
  EXPECT_EQ(Current(), List().GetChild(9)) << "the new item is selected";
  EXPECT_TRUE(Action("actSave").isEnabled());
}

TEST_F(WindowCommandsTest, WithSeveralFreeAddressesTheDialogOffersAtMostThatMany) {
  OpenOnList({1, 2, 3, 4, 5, 6, 7});
  int offered = 0;
  QString label;
  const ModalHandler<TFormAddMultiple> answer([&](TFormAddMultiple& dialog) {
    offered = dialog.CountEdit().maximum();
    label = dialog.CountDesc().text();
    dialog.CountEdit().setValue(2);
    dialog.accept();
  });
  Action("actAdd").trigger();
  EXPECT_EQ(offered, 3);
  EXPECT_EQ(label, QStringLiteral("Добавляемое количество (до 3):"));
  ASSERT_EQ(List().GetChildCount(), 9u);
  EXPECT_EQ(List().GetChild(7)->Address, 8);
  EXPECT_EQ(List().GetChild(8)->Address, 9);
}

TEST_F(WindowCommandsTest, CancellingTheDialogAddsNothing) {
  OpenOnList({1});
  const ModalHandler<TFormAddMultiple> answer([](TFormAddMultiple& dialog) { dialog.reject(); });
  Action("actAdd").trigger();
  EXPECT_EQ(List().GetChildCount(), 1u);
}

TEST_F(WindowCommandsTest, AddingSeveralFromTheFirstFreeAddressSkipsUsedOnes) {
  AddHostDevices({1, 3});
  OpenWindow();
  List().Actions.push_back("actAddMultiple");
  SelectInWindow(List());
  ASSERT_TRUE(Action("actAddMultiple").isEnabled());
  int offered = 0;
  const ModalHandler<TFormAddMultiple> answer([&](TFormAddMultiple& dialog) {
    offered = dialog.CountEdit().maximum();
    dialog.CountEdit().setValue(3);
    dialog.accept();
  });
  Action("actAddMultiple").trigger();
  EXPECT_EQ(offered, 8);
  // Addresses 2 to 4 were asked for; 3 is taken, so two items were added.
  EXPECT_EQ(testing_support::ChildAddresses(List()), (std::vector<LONG>{1, 3, 2, 4}));
}

TEST_F(WindowCommandsTest, SavingCommitsAndDisablesSaveUntilTheNextChange) {
  OpenOnList({1});
  const ModalHandler<TFormAddMultiple> answer([](TFormAddMultiple& dialog) { dialog.accept(); });
  Action("actAdd").trigger();
  ASSERT_EQ(List().GetChildCount(), 2u);
  Action("actSave").trigger();
  EXPECT_TRUE(config_->Saved());
  EXPECT_FALSE(Action("actSave").isEnabled());
  EXPECT_FALSE(testing_support::NodeEvents::Saved.empty());
}

TEST_F(WindowCommandsTest, ClosingWithoutChangesAsksNothing) {
  OpenOnList({1});
  EXPECT_TRUE(config_->close());
  EXPECT_TRUE(questions_.Asked().empty());
}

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
  List().GetChild(0)->FrameClass = &testing_support::kRefusingPage;
  SelectInWindow(*List().GetChild(0));
  config_->Controller().MarkModified();
  RefusingPage::Refuse = true;
  questions_.Answer(notice::Answer::Yes);

  EXPECT_FALSE(config_->close());
  EXPECT_TRUE(Action("actSave").isEnabled());
  EXPECT_FALSE(config_->Saved());
}

}  // namespace
}  // namespace pyratune
