// The information image of list pages: what it draws of the title, where the title link lies, the
// hand over it and the click on it.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "configurator/framework/pages/TObjectInfo.h"
#include "configurator/framework/text/ObjectInfoText.h"

namespace pyratune {
namespace {

// Builds the panel content for a single item with the given title and a fixed description text.
configurator::ObjectInfoText OneItem(const QString& title) {
  return configurator::ShapeObjectInfo({1, 1, title, QStringLiteral("Описание")});
}

class ObjectInfoTest : public ::testing::Test {
 protected:
  // The widget is sized and shown so that the title rect has real geometry: its right edge lies at
  // 200 − 15 = 185.
  ObjectInfoTest() {
    info_.resize(200, 250);
    info_.show();
  }
  TObjectInfo info_;
};

// A title of 39 characters fits whole. At 40 characters it becomes 37 characters plus "...", which
// again makes 40.
TEST_F(ObjectInfoTest, ShortensLongTitlesAndShowsShortOnesWhole) {
  const QString title39 = QString(39, QChar(u'ж'));
  const QString title40 = QString(40, QChar(u'ж'));

  info_.DrawInfo(OneItem(title39), {});
  EXPECT_EQ(info_.ShownTitle(), title39);
  info_.DrawInfo(OneItem(title40), {});
  EXPECT_EQ(info_.ShownTitle(), QString(37, QChar(u'ж')) + "...");
}

// A one-line title starts at (60, 17) and ends 15 pixels from the right edge, with a height of at
// least one font line but less than two. A title that wraps grows taller but still ends at or
// above kTitleBottom.
TEST_F(ObjectInfoTest, TheLinkIsAsHighAsTheTitleButEndsAboveTheText) {
  info_.DrawInfo(OneItem(QStringLiteral("АМ-1")), {});
  const QRect oneLine = info_.TitleRect();
  EXPECT_EQ(oneLine.topLeft(), QPoint(60, 17));
  EXPECT_EQ(oneLine.right(), 200 - 15);
  EXPECT_GE(oneLine.height(), info_.fontMetrics().height());
  EXPECT_LT(oneLine.height(), 2 * info_.fontMetrics().height());

  info_.DrawInfo(OneItem(QStringLiteral("Очень длинное имя устройства на шлейфе номер")), {});
  const QRect wrapped = info_.TitleRect();
  EXPECT_GT(wrapped.height(), oneLine.height());
  EXPECT_LE(wrapped.bottom(), TObjectInfo::kTitleBottom);
}

// Content without a title leaves no link. ClearInfo removes both the link and the text of an
// earlier item.
TEST_F(ObjectInfoTest, WithoutATitleThereIsNoLink) {
  info_.DrawInfo(configurator::ShapeObjectInfo({5, 3, {}, {}}), {});
  EXPECT_TRUE(info_.TitleRect().isEmpty());
  info_.DrawInfo(OneItem(QStringLiteral("АМ-1")), {});
  info_.ClearInfo();
  EXPECT_TRUE(info_.TitleRect().isEmpty());
  EXPECT_TRUE(info_.Info().Text.isEmpty());
}

// Neither a left click away from the title at (100, 120) nor a right click on the title emits
// TitleClicked. Only a left click inside the title rect does.
TEST_F(ObjectInfoTest, OnlyAClickOnTheTitleIsReported) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&info_));
  info_.DrawInfo(OneItem(QStringLiteral("АМ-1")), {});
  QSignalSpy clicks(&info_, &TObjectInfo::TitleClicked);

  QTest::mouseClick(&info_, Qt::LeftButton, {}, QPoint(100, 120));
  QTest::mouseClick(&info_, Qt::RightButton, {}, info_.TitleRect().center());
  EXPECT_EQ(clicks.count(), 0);
  QTest::mouseClick(&info_, Qt::LeftButton, {}, info_.TitleRect().center());
  EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
}  // namespace pyratune
