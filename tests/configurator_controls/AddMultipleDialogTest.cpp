/*
 * Tests the add-several dialog: its fixed texts and size, how its count edit normalises typed text
 * against the minimum of 1 and a given maximum, and how Enter, Escape and the Add button close it.
 * Open repeats the preparation the owning window does. Focusing the edit and selecting all makes
 * the first typed character replace the "1".
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DescriptionName.h"
#include "configurator/framework/controls/TCountEdit.h"
#include "configurator/framework/controls/TFormAddMultiple.h"

namespace configurator {
namespace {

// The dialog as the window prepares it: a maximum, the value 1 and the label.
class AddMultipleDialog : public ::testing::Test {
 protected:
  void Open(int maximum) {
    dialog.CountEdit().setMaximum(maximum);
    dialog.CountEdit().setValue(1);
    dialog.CountDesc().setText(QStringLiteral("Добавляемое количество (до %1):").arg(maximum));
    dialog.show();
    dialog.activateWindow();
    // An ASSERT inside a void helper leaves only Open, so the calling test still runs its
    // expectations.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.CountEdit().setFocus();
    dialog.CountEdit().selectAll();
  }

  QWidget owner;
  // Declared after owner so it is destroyed first; destroying owner first would delete the dialog
  // as its child before the member's own destructor ran.
  TFormAddMultiple dialog{&owner};
};

TEST_F(AddMultipleDialog, HasTheTextsAndSizeOfTheForm) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавление"));
  EXPECT_EQ(dialog.size(), QSize(331, 108));
  EXPECT_EQ(dialog.AddButton().text(), QStringLiteral("Добавить"));
  EXPECT_EQ(dialog.CancelButton().text(), QStringLiteral("Отмена"));
  EXPECT_TRUE(dialog.AddButton().isDefault());
  EXPECT_EQ(dialog.CountEdit().minimum(), 1);
}

struct CountCase {
  const char* Description;
  int Maximum;
  const char* Typed;  // replaces the selected "1"
  const char* ExpectedText;
};

class AddMultipleCount : public AddMultipleDialog,
                         public ::testing::WithParamInterface<CountCase> {};

// Each typed character triggers a key release, so normalising happens per character: for "12" with
// maximum 5 the text is "1", then "12", which becomes "5".
TEST_P(AddMultipleCount, IsNormalisedOnKeyRelease) {
  const CountCase& c = GetParam();
  Open(c.Maximum);
  QTest::keyClicks(&dialog.CountEdit(), QString::fromUtf8(c.Typed));
  EXPECT_EQ(dialog.CountEdit().text(), QString::fromUtf8(c.ExpectedText));
  // The numeric value must agree with the shown text after normalising.
  EXPECT_EQ(dialog.CountEdit().value(), QString::fromUtf8(c.ExpectedText).toInt());
}

// The 14-digit row overflows int on conversion and still ends at the maximum, 7.
INSTANTIATE_TEST_SUITE_P(
    Typing, AddMultipleCount,
    ::testing::Values(CountCase{"a letter changes nothing", 5, "a", "1"},
                      CountCase{"a value above the maximum becomes the maximum", 5, "9", "5"},
                      CountCase{"digits past the maximum become the maximum", 5, "12", "5"},
                      CountCase{"zero becomes the minimum", 5, "0", "1"},
                      CountCase{"a value within the range stays", 20, "12", "12"},
                      CountCase{"letters between digits are dropped", 20, "1x2", "12"},
                      CountCase{"a number too long to convert becomes the maximum", 7,
                                "99999999999999", "7"}),
    testing::DescriptionName());

TEST_F(AddMultipleDialog, EnterConfirmsWithTheTypedCount) {
  Open(12);
  QTest::keyClicks(&dialog.CountEdit(), QStringLiteral("7"));
  // Return reaches the Add button because it is the default button.
  QTest::keyClick(&dialog.CountEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.CountEdit().value(), 7);
}

TEST_F(AddMultipleDialog, EscapeCancels) {
  Open(12);
  QTest::keyClick(&dialog.CountEdit(), Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AddMultipleDialog, ConfirmingNormalisesAPastedCount) {
  Open(4);
  // A paste is no key release: the text may still run past the maximum when OK is clicked.
  dialog.CountEdit().findChild<QLineEdit*>()->setText(QStringLiteral("40"));
  QTest::mouseClick(&dialog.AddButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Clicking Add normalises the pasted 40 down to the maximum 4.
  EXPECT_EQ(dialog.CountEdit().value(), 4);
}

}  // namespace
}  // namespace configurator
