/*
 * Checks the device and action image lists and the named pictures. Every entry must render with
 * enough opaque pixels at 16 and 32 pixels, the lists must hold exactly their indexes, and
 * pictures must differ except for listed pairs. The last test paints a contact sheet of the whole
 * set and saves it as a screenshot.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

#include "configurator/resources/ImageLists.h"
#include "testing/WidgetChecks.h"

namespace configurator {
namespace {

using pyravex::testkit::OpaquePixels;
using pyravex::testkit::RenderIcon;
using pyravex::testkit::SaveScreenshot;

// The screenshot directory comes from a compile definition.
const QString kScreenshots = QStringLiteral(CONFIGURATOR_SCREENSHOTS_DIR);

// An icon "shows" when at least an eighth of its square is drawn.
void ExpectShows(const QIcon& icon, const QString& what) {
  // A null icon stops only this helper; the calling loop goes on to the next entry.
  ASSERT_FALSE(icon.isNull()) << what.toStdString();
  for (int size : {16, 32})
    EXPECT_GE(OpaquePixels(RenderIcon(icon, size)), size * size / 8)
        << what.toStdString() << " at " << size << " pixels";
}

TEST(ImageLists, EveryIndexOfBothListsShows) {
  for (const ImageList list : {ImageList::Devices, ImageList::Actions}) {
    for (const ImageEntry& entry : ListEntries(list))
      ExpectShows(ListIcon(list, entry.Index), QString::fromLatin1(entry.Name));
  }
  EXPECT_EQ(ListEntries(ImageList::Devices).size(), static_cast<std::size_t>(kDeviceImageCount));
}

TEST(ImageLists, TheDeviceListHoldsEveryIndexFromZeroTo43) {
  for (int index = 0; index < kDeviceImageCount; ++index)
    EXPECT_FALSE(ListIcon(ImageList::Devices, index).isNull()) << index;
  // Indexes just outside the range on both sides give a null icon.
  EXPECT_TRUE(ListIcon(ImageList::Devices, -1).isNull());
  EXPECT_TRUE(ListIcon(ImageList::Devices, kDeviceImageCount).isNull());
}

TEST(ImageLists, TheActionListHoldsTheActionIndexesOnly) {
  // The action list is sparse: only these indexes are filled, and the second loop checks gaps and
  // both ends.
  for (int index : {3, 4, 5, 9, 10, 16, 19, 29, 30, 31, 32, 33, 34, 35})
    EXPECT_FALSE(ListIcon(ImageList::Actions, index).isNull()) << index;
  for (int index : {0, 1, 2, 6, 15, 36})
    EXPECT_TRUE(ListIcon(ImageList::Actions, index).isNull()) << index;
}

TEST(ImageLists, EveryPictureShows) {
  for (const PictureEntry& entry : PictureEntries())
    ExpectShows(PictureIcon(entry.Role), QString::fromLatin1(entry.Name));
}

// Two indexes show the same picture only where they mean the same thing.
TEST(ImageLists, PicturesDifferExceptWhereTheyAreMeantToBeTheSame) {
  // The only device pair allowed to render identically; the lookup uses entry order, so a pair
  // must be written in that order.
  const std::pair<int, int> deviceTwins[] = {{5, 33}};
  const auto devices = ListEntries(ImageList::Devices);
  for (std::size_t a = 0; a < devices.size(); ++a) {
    const QImage first = RenderIcon(ListIcon(ImageList::Devices, devices[a].Index), 32);
    for (std::size_t b = a + 1; b < devices.size(); ++b) {
      const QImage second = RenderIcon(ListIcon(ImageList::Devices, devices[b].Index), 32);
      const bool twins =
          std::find(std::begin(deviceTwins), std::end(deviceTwins),
                    std::pair(devices[a].Index, devices[b].Index)) != std::end(deviceTwins);
      // QImage equality compares pixels, so each pair must differ exactly when it is not listed as
      // twins.
      EXPECT_EQ(first == second, twins) << devices[a].Index << " and " << devices[b].Index;
    }
  }
  // Action 9 and 31 must look the same, 9 and 10 must not.
  EXPECT_EQ(RenderIcon(ListIcon(ImageList::Actions, 9), 32),
            RenderIcon(ListIcon(ImageList::Actions, 31), 32));
  EXPECT_NE(RenderIcon(ListIcon(ImageList::Actions, 9), 32),
            RenderIcon(ListIcon(ImageList::Actions, 10), 32));
}

// One picture of the whole set, each image at 32 and 16 pixels with its index and name.
TEST(ImageLists, ContactSheet) {
  constexpr int kCellWidth = 230;
  constexpr int kCellHeight = 44;
  constexpr int kColumns = 4;
  struct Cell {
    QIcon Icon;
    QString Label;
  };
  QList<std::pair<QString, QList<Cell>>> sections;
  for (const auto& [list, title] : {std::pair(ImageList::Devices, "Devices (tree, menus, lists)"),
                                    std::pair(ImageList::Actions, "Actions (tool bar)")}) {
    QList<Cell> cells;
    for (const ImageEntry& entry : ListEntries(list))
      cells.append(
          {ListIcon(list, entry.Index),
           QStringLiteral("%1  %2").arg(entry.Index).arg(QString::fromLatin1(entry.Name))});
    sections.append({QString::fromLatin1(title), cells});
  }
  QList<Cell> pictures;
  for (const PictureEntry& entry : PictureEntries()) {
    // The logo is left out of the grid and painted alone below it.
    if (entry.Role != Picture::Logo)
      pictures.append({PictureIcon(entry.Role), QString::fromLatin1(entry.Name)});
  }
  sections.append({QStringLiteral("Pictures"), pictures});

  int rows = 0;
  for (const auto& section : sections)
    rows += 1 + (static_cast<int>(section.second.size()) + kColumns - 1) / kColumns;
  // The 70 extra pixels hold the logo, drawn 10 below the grid and 50 high.
  QImage sheet(kColumns * kCellWidth, rows * kCellHeight + 70, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  QFont font = painter.font();
  font.setPixelSize(12);
  painter.setFont(font);
  int y = 0;
  for (const auto& [title, cells] : sections) {
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRect(8, y, sheet.width(), kCellHeight), Qt::AlignVCenter, title);
    painter.setFont(font);
    y += kCellHeight;
    for (int i = 0; i < cells.size(); ++i) {
      const int x = (i % kColumns) * kCellWidth;
      const int top = y + (i / kColumns) * kCellHeight;
      // Each icon at 32 pixels, then at 16 beside it; the label starts at x + 70.
      cells[i].Icon.paint(&painter, QRect(x + 8, top + 6, 32, 32));
      cells[i].Icon.paint(&painter, QRect(x + 46, top + 14, 16, 16));
      painter.drawText(QRect(x + 70, top, kCellWidth - 70, kCellHeight), Qt::AlignVCenter,
                       cells[i].Label);
    }
    y += ((static_cast<int>(cells.size()) + kColumns - 1) / kColumns) * kCellHeight;
  }
  PictureIcon(Picture::Logo).paint(&painter, QRect(8, y + 10, 200, 50));
  painter.end();
  // An empty result from SaveScreenshot counts as a failure to write the sheet.
  EXPECT_FALSE(SaveScreenshot(sheet, kScreenshots, QStringLiteral("image-set")).isEmpty());
}

}  // namespace
}  // namespace configurator
