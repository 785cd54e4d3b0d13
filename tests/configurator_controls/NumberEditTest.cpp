/*
 * Table test of the key filter in TNumberEdit. Each row sets the separator, the initial text and a
 * selection, types characters one at a time, optionally presses one more key, then compares the
 * text. The clipboard is filled with "abc-7" first, so the paste rows prove pasting is blocked
 * rather than pasting nothing.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "DescriptionName.h"
#include "configurator/framework/controls/TNumberEdit.h"

namespace configurator {
namespace {

// A key with its modifiers, pressed after the typed characters.
struct Stroke {
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

struct NumberEditCase {
  const char* Description;
  QChar Separator;
  const char* Initial;
  int SelectionStart;  // caret position, or where the selection starts
  int SelectionLength;
  const char* Typed;                 // characters typed one by one
  std::optional<Stroke> AfterTyped;  // a key pressed after them
  const char* Expected;
};

class NumberEditKeys : public ::testing::TestWithParam<NumberEditCase> {};

TEST_P(NumberEditKeys, GiveTheExpectedText) {
  const NumberEditCase& c = GetParam();
  QApplication::clipboard()->setText(QStringLiteral("abc-7"));
  // Without this check an empty clipboard would let the paste rows pass for the wrong reason.
  ASSERT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc-7"));

  TNumberEdit edit;
  edit.SetSeparator(c.Separator);
  edit.setText(QString::fromUtf8(c.Initial));
  // A length of 0 only places the caret at the start position.
  edit.setSelection(c.SelectionStart, c.SelectionLength);
  edit.show();
  edit.activateWindow();
  // Key events from QTest reach the edit only once its window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));

  // Characters go one by one, each judged against the text so far: in "1.5.2" the second point is
  // refused, giving "1.52".
  QTest::keyClicks(&edit, QString::fromUtf8(c.Typed));
  if (c.AfterTyped)
    QTest::keyClick(&edit, c.AfterTyped->Key, c.AfterTyped->Modifiers);
  EXPECT_EQ(edit.text(), QString::fromUtf8(c.Expected));
}

// The separator is checked against the text as it would be after replacing the selection: with
// ".5" selected in "1.5", a typed point gives "1." and is taken; with everything selected it would
// stand first and is refused, leaving "1.5". With a comma separator the point is always refused
// and a second comma too, so "1,5.2,3" gives "1,523".
INSTANTIATE_TEST_SUITE_P(
    Rules, NumberEditKeys,
    ::testing::Values(
        NumberEditCase{
            "minus one separator five are all accepted", u'.', "", 0, 0, "-1.5", {}, "-1.5"},
        NumberEditCase{"every digit is accepted", u'.', "", 0, 0, "0123456789", {}, "0123456789"},
        NumberEditCase{
            "separator right after a leading minus is rejected", u'.', "", 0, 0, "-.5", {}, "-5"},
        NumberEditCase{
            "separator right after a leading plus is rejected", u'.', "", 0, 0, "+.5", {}, "+5"},
        NumberEditCase{"separator at the start is rejected", u'.', "", 0, 0, ".5", {}, "5"},
        NumberEditCase{"second separator is rejected", u'.', "", 0, 0, "1.5.2", {}, "1.52"},
        NumberEditCase{"plus after a digit is rejected", u'.', "", 0, 0, "1+2", {}, "12"},
        NumberEditCase{"minus after a digit is rejected", u'.', "", 0, 0, "1-", {}, "1"},
        NumberEditCase{"letters and spaces are rejected", u'.', "", 0, 0, "1a b2", {}, "12"},
        NumberEditCase{"a comma is not the point separator", u'.', "", 0, 0, "1,5", {}, "15"},
        NumberEditCase{"a comma separator is taken once and the point refused",
                       u',',
                       "",
                       0,
                       0,
                       "1,5.2,3",
                       {},
                       "1,523"},
        NumberEditCase{"a sign typed at the start goes in front of the digits",
                       u'.',
                       "12",
                       0,
                       0,
                       "-",
                       {},
                       "-12"},
        NumberEditCase{"a sign inside the number is rejected", u'.', "12", 1, 0, "-", {}, "12"},
        NumberEditCase{
            "a separator replacing the selected one is accepted", u'.', "1.5", 1, 2, ".", {}, "1."},
        NumberEditCase{"a separator replacing everything would start the text",
                       u'.',
                       "1.5",
                       0,
                       3,
                       ".",
                       {},
                       "1.5"},
        NumberEditCase{"backspace still edits", u'.', "", 0, 0, "12", Stroke{Qt::Key_Backspace},
                       "1"},
        NumberEditCase{"Shift+Insert pastes nothing", u'.', "12", 2, 0, "",
                       Stroke{Qt::Key_Insert, Qt::ShiftModifier}, "12"},
        NumberEditCase{"Ctrl+V pastes nothing", u'.', "12", 2, 0, "",
                       Stroke{Qt::Key_V, Qt::ControlModifier}, "12"}),
    testing::DescriptionName());

}  // namespace
}  // namespace configurator
