/*
 * Tests the single balloon hint shown over a control. ShowBalloon creates it; CurrentBalloon
 * returns it or null; HideBalloon hides it but remembers icon, title, text and control;
 * ReshowBalloon shows it again at the control's current place; CloseBalloon drops it for good. The
 * balloon is global state, so the fixture closes any balloon before and after every test. Icon
 * kinds are reduced modulo four, with negatives wrapping round to the top.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "DescriptionName.h"
#include "configurator/framework/controls/BalloonHint.h"
#include "configurator/framework/controls/TBalloonWindow.h"

namespace configurator {
namespace {

// A window with a name edit, as a device page has; no balloon is left over from another test.
class BalloonHint : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears a balloon possibly remembered from an earlier test, since ReshowBalloon would
    // otherwise bring it back.
    CloseBalloon();
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    edit = new QLineEdit(QStringLiteral("Прибор"), window.get());
    layout->addWidget(edit);
    layout->addStretch();
    // Away from the screen edges, so the balloon has room to hang below the edit.
    window->setGeometry(100, 100, 300, 200);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  void TearDown() override { CloseBalloon(); }

  // Held by unique_ptr so tests can destroy the window in the middle with reset.
  std::unique_ptr<QWidget> window;
  QLineEdit* edit = nullptr;
};

struct IconCase {
  const char* Description;
  int Given;
  int Shown;
};

class BalloonIcon : public BalloonHint, public ::testing::WithParamInterface<IconCase> {};

TEST_P(BalloonIcon, IsTakenModuloFour) {
  const IconCase& c = GetParam();
  ShowBalloon(edit, c.Given, QStringLiteral("Внимание"), QStringLiteral("Текст"));
  TBalloonWindow* balloon = CurrentBalloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_TRUE(balloon->isVisible());
  EXPECT_EQ(balloon->IconKind(), c.Shown);
  const auto* icon = balloon->findChild<QLabel*>(QStringLiteral("BalloonIcon"));
  // No icon kind means no icon label is created at all.
  if (c.Shown == kBalloonNoIcon) {
    EXPECT_EQ(icon, nullptr);
  } else {
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BalloonIcon,
                         ::testing::Values(IconCase{"none", 0, kBalloonNoIcon},
                                           IconCase{"information", 1, kBalloonInformation},
                                           IconCase{"warning", 2, kBalloonWarning},
                                           IconCase{"error", 3, kBalloonError},
                                           IconCase{"four is none", 4, kBalloonNoIcon},
                                           IconCase{"six is a warning", 6, kBalloonWarning},
                                           IconCase{"seven is an error", 7, kBalloonError},
                                           IconCase{"minus one is an error", -1, kBalloonError}),
                         testing::DescriptionName());

TEST_F(BalloonHint, ShowsTitleAndTextBelowTheCaretOfTheControl) {
  // Caret placed inside the text so the anchor visibly follows the caret and not the control's
  // left edge.
  edit->setCursorPosition(3);
  ShowBalloon(edit, kBalloonWarning, QStringLiteral("Внимание"),
              QStringLiteral("Наименование не может быть пустым."));
  TBalloonWindow* balloon = CurrentBalloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->findChild<QLabel*>(QStringLiteral("BalloonTitle"))->text(),
            QStringLiteral("Внимание"));
  EXPECT_EQ(balloon->findChild<QLabel*>(QStringLiteral("BalloonText"))->text(),
            QStringLiteral("Наименование не может быть пустым."));

  const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QRect control(edit->mapToGlobal(QPoint(0, 0)), edit->size());
  EXPECT_EQ(balloon->Anchor().x(), edit->mapToGlobal(caret.center()).x());
  // Vertically the anchor lies in the lower half of the control, at most one pixel past its bottom
  // row.
  EXPECT_GT(balloon->Anchor().y(), control.center().y());
  EXPECT_LE(balloon->Anchor().y(), control.bottom() + 1);
  EXPECT_TRUE(balloon->HangsBelow());
  // Hanging below, the balloon's top edge sits on the anchor.
  EXPECT_EQ(balloon->geometry().top(), balloon->Anchor().y());
}

TEST_F(BalloonHint, HangsAboveAControlAtTheBottomOfTheScreen) {
  const QRect screen = window->screen()->availableGeometry();
  // Only 60 pixels are left under the window, too little for the balloon to hang below.
  window->move(screen.left() + 50, screen.bottom() - 60);
  ShowBalloon(edit, kBalloonError, QStringLiteral("Ошибка"), QStringLiteral("Текст"));
  TBalloonWindow* balloon = CurrentBalloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_FALSE(balloon->HangsBelow());
  // QRect bottom() is top + height - 1, hence the + 1 to reach the anchor row.
  EXPECT_EQ(balloon->geometry().bottom() + 1, balloon->Anchor().y());
  EXPECT_TRUE(screen.contains(balloon->geometry()));
}

TEST_F(BalloonHint, OnlyOneIsShownAtATime) {
  ShowBalloon(edit, kBalloonInformation, QStringLiteral("Первый"), QStringLiteral("1"));
  // QPointer turns null when its object is deleted, which shows the first balloon is destroyed,
  // not only hidden.
  QPointer<TBalloonWindow> first = CurrentBalloon();
  ShowBalloon(edit, kBalloonWarning, QStringLiteral("Второй"), QStringLiteral("2"));
  EXPECT_TRUE(first.isNull());
  // The balloon is found among the window's children, so only one exists there.
  EXPECT_EQ(window->findChildren<TBalloonWindow*>().size(), 1);
  EXPECT_EQ(CurrentBalloon()->Title(), QStringLiteral("Второй"));
}

TEST_F(BalloonHint, HiddenIsRememberedAndReshownWhereTheControlNowIs) {
  ShowBalloon(edit, kBalloonWarning, QStringLiteral("Внимание"), QStringLiteral("Текст"));
  const QPoint before = CurrentBalloon()->Anchor();
  HideBalloon();
  EXPECT_EQ(CurrentBalloon(), nullptr);

  window->move(window->pos() + QPoint(40, 30));
  ReshowBalloon();
  TBalloonWindow* again = CurrentBalloon();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(again->IconKind(), kBalloonWarning);
  EXPECT_EQ(again->Title(), QStringLiteral("Внимание"));
  EXPECT_EQ(again->Text(), QStringLiteral("Текст"));
  // The anchor moves by exactly the window's offset, showing the position is computed anew on
  // reshow.
  EXPECT_EQ(again->Anchor() - before, QPoint(40, 30));
}

TEST_F(BalloonHint, ClosedIsForgotten) {
  ShowBalloon(edit, kBalloonWarning, QStringLiteral("Внимание"), QStringLiteral("Текст"));
  CloseBalloon();
  EXPECT_EQ(CurrentBalloon(), nullptr);
  ReshowBalloon();
  EXPECT_EQ(CurrentBalloon(), nullptr);
}

TEST_F(BalloonHint, NothingRememberedShowsNothing) {
  ReshowBalloon();
  EXPECT_EQ(CurrentBalloon(), nullptr);
  // A null control shows nothing and leaves nothing remembered to reshow.
  ShowBalloon(nullptr, kBalloonWarning, QStringLiteral("Внимание"), QStringLiteral("Текст"));
  EXPECT_EQ(CurrentBalloon(), nullptr);
  ReshowBalloon();
  EXPECT_EQ(CurrentBalloon(), nullptr);
}

TEST_F(BalloonHint, ADestroyedControlIsNotShownAgain) {
  ShowBalloon(edit, kBalloonWarning, QStringLiteral("Внимание"), QStringLiteral("Текст"));
  HideBalloon();
  // The remembered control dies while the balloon is hidden; reshowing must then show nothing.
  window.reset();
  ReshowBalloon();
  EXPECT_EQ(CurrentBalloon(), nullptr);
}

TEST_F(BalloonHint, GoesWithTheWindowOfItsControl) {
  ShowBalloon(edit, kBalloonWarning, QStringLiteral("Внимание"), QStringLiteral("Текст"));
  ASSERT_NE(CurrentBalloon(), nullptr);
  // The balloon lives under the control's window and goes when that window is destroyed.
  window.reset();
  EXPECT_EQ(CurrentBalloon(), nullptr);
}

}  // namespace
}  // namespace configurator
