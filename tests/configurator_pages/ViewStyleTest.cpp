// The list page in each of its four view styles: which view shows the items and how, that every
// item can be seen and hit, that the styles share the selection, and how icons are arranged. Each
// style also leaves a picture of the page in the build folder.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QListView>
#include <QTest>
#include <QTreeView>

#include "configurator/framework/controls/FormFont.h"
#include "testing/WidgetChecks.h"
#include "tests/configurator/support/CaseName.h"
#include "tests/configurator_pages/ListPageFixture.h"

namespace pyratune {
namespace {

using testing_support::ByDescription;
using testing_support::HostDevice;

// Devices of a fire alarm loop: long and short names, each with its own picture.
const std::vector<HostDevice> kLoop = {
    {1, "Дымовой ИП 212-64", "Извещатель пожарный дымовой оптико-электронный"},
    {2, "Тепловой ИП 101-29", "Извещатель тепловой максимально-дифференциальный"},
    {3, "Ручной ИПР 513-11", "Извещатель пожарный ручной"},
    {4, "МПТ-1", "Модуль пожаротушения"},
    {5, "Оповещатель", "Свето-звуковой оповещатель"},
    {6, "АМ-1", "Адресная метка"},
    {7, "РМ-1", "Релейный модуль"},
    {8, "Комбинированный ИП 212/101", "Дымовой и тепловой в одном корпусе"},
    {9, "Задвижка", "Управление задвижкой"},
    {10, "Насос", "Пожарный насос"},
    {11, "Вход 1", "Технологический вход"},
    {12, "Вход 2", "Технологический вход"},
};
// Image indices given by position: entry i goes to kLoop[i], so both lists hold 12 entries.
const int kImages[] = {14, 15, 16, 18, 31, 12, 24, 14, 23, 24, 12, 12};

// RadioItem is the object name of the list menu action that must be checked for the style. Table
// says whether the style's view is a QTreeView, and Screenshot is the name of the picture file.
struct StyleCase {
  const char* Description;
  int Style;
  const char* RadioItem;
  bool Table;
  int IconSize;
  const char* Screenshot;
};

class ViewStyleTest : public testing_support::ListPageFixture,
                      public ::testing::WithParamInterface<StyleCase> {
 protected:
  // The images are set before Show so the list picks them up. The tree view and Add button are
  // hidden and the window gets a fixed size, which gives every style the same area. EXPECT is used
  // instead of ASSERT because gtest's ASSERT cannot be used in a function that returns a value.
  TFrmDeviceDefault& ShowLoop() {
    Open(kLoop);
    for (std::size_t index = 0; index < kLoop.size(); ++index)
      Device(index).GetTreeNode()->SetImageIndex(kImages[index]);
    window_->setFont(configurator::FormFont());
    window_->TreeView().hide();
    window_->AddButton().hide();
    TFrmDeviceDefault& page = Show(List());
    window_->resize(680, 420);
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    return page;
  }
};

// processEvents lets the view lay itself out after the style switch. Each item must lie inside the
// viewport, must be found again by a hit test at its centre, and must not overlap any earlier row.
TEST_P(ViewStyleTest, ShowsEveryItemWhereItCanBeHit) {
  const StyleCase& c = GetParam();
  TFrmDeviceDefault& page = ShowLoop();

  page.SetPageViewStyle(c.Style);
  QAbstractItemView& view = ListView().CurrentView();
  QApplication::processEvents();

  EXPECT_EQ(page.PageViewStyle(), c.Style);
  EXPECT_EQ(window_->ViewStyle(), c.Style);
  EXPECT_TRUE(page.ListMenu().findChild<QAction*>(QString::fromLatin1(c.RadioItem))->isChecked());
  EXPECT_EQ(qobject_cast<QTreeView*>(&view) != nullptr, c.Table);
  EXPECT_EQ(view.iconSize(), QSize(c.IconSize, c.IconSize));
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);

  const QRect visible = view.viewport()->rect();
  for (int row = 0; row < ListView().Count(); ++row) {
    const QRect rect = ListView().ItemRect(row);
    EXPECT_TRUE(visible.contains(rect)) << "row " << row << " lies outside the list";
    EXPECT_EQ(ListView().RowAt(rect.center()), row);
    for (int other = 0; other < row; ++other)
      EXPECT_FALSE(rect.intersects(ListView().ItemRect(other))) << row << " covers " << other;
  }
}

// Row 7 is selected before the switch and must stay selected afterwards, with its name as the
// panel title. The test expects a non-empty result from saving the picture.
TEST_P(ViewStyleTest, KeepsTheSelectionAcrossStylesAndLeavesAPicture) {
  const StyleCase& c = GetParam();
  TFrmDeviceDefault& page = ShowLoop();
  ListView().SelectOnly(7);

  page.SetPageViewStyle(c.Style);
  QApplication::processEvents();

  EXPECT_EQ(ListView().SelectedRows(), std::vector<int>{7});
  EXPECT_EQ(page.ObjectInfo().Info().Title, "Комбинированный ИП 212/101");
  const QImage picture = page.grab().toImage();
  EXPECT_FALSE(pyravex::testkit::SaveScreenshot(picture,
                                                QStringLiteral(CONFIGURATOR_SCREENSHOTS_DIR),
                                                QString::fromLatin1(c.Screenshot))
                   .isEmpty());
}

// Styles 0 to 3 correspond to miIcon, miSmallIcon, miList and miTable. Only large icons use
// 32-pixel icons; the other styles use 16 pixels.
INSTANTIATE_TEST_SUITE_P(
    Styles, ViewStyleTest,
    ::testing::Values(StyleCase{"large icons", 0, "miIcon", false, 32, "list-page-large-icons"},
                      StyleCase{"small icons", 1, "miSmallIcon", false, 16,
                                "list-page-small-icons"},
                      StyleCase{"list", 2, "miList", false, 16, "list-page-list"},
                      StyleCase{"table", 3, "miTable", true, 16, "list-page-table"}),
    ByDescription());

// Reuses ShowLoop without parameters. Place gives the top-left corner of an item, which is where
// the grid puts it.
class ArrangementTest : public ViewStyleTest {
 protected:
  QPoint Place(int row) { return ListView().ItemRect(row).topLeft(); }
};

// The table's header reads "Имя" and "Описание". Both columns are at least 150 wide, and the name
// column is no narrower than its size hint. Row 3, column 1 holds the description of kLoop[3].
TEST_F(ArrangementTest, TheTableShowsNameAndDescriptionColumns) {
  TFrmDeviceDefault& page = ShowLoop();
  page.SetPageViewStyle(3);

  auto& table = static_cast<QTreeView&>(ListView().CurrentView());
  const QAbstractItemModel& model = *table.model();
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Имя");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Описание");
  EXPECT_GE(table.columnWidth(0), 150);
  EXPECT_GE(table.columnWidth(0), ListView().CurrentView().sizeHintForColumn(0))
      << "no name is cut";
  EXPECT_GE(table.columnWidth(1), 150);
  EXPECT_EQ(model.index(3, 1).data().toString(), "Модуль пожаротушения");
}

// The icon is moved 7 × 5 pixels off its arranged place, and arranging the icons returns it
// exactly to that place.
TEST_F(ArrangementTest, SnappingPutsAMovedIconBackOnTheGrid) {
  TFrmDeviceDefault& page = ShowLoop();
  const QPoint arranged = Place(0);

  ListView().MoveIcon(0, QPoint(7, 5));
  ASSERT_EQ(Place(0), arranged + QPoint(7, 5));
  page.miArrangeIconsClick();

  EXPECT_EQ(Place(0), arranged);
}

// While automatic arrangement is on, miArrangeIconsClick leaves the moved icon where it is.
// Triggering miAuto twice turns it off and on again, and switching it on lays the icon out on its
// place.
TEST_F(ArrangementTest, AutomaticArrangementLeavesNothingToSnap) {
  TFrmDeviceDefault& page = ShowLoop();
  const QPoint arranged = Place(0);
  page.SetAutoArrange(true);
  ListView().MoveIcon(0, QPoint(7, 5));

  page.miArrangeIconsClick();
  EXPECT_EQ(Place(0), arranged + QPoint(7, 5)) << "arranging is automatic";

  page.ListMenu().findChild<QAction*>(QStringLiteral("miAuto"))->trigger();
  page.ListMenu().findChild<QAction*>(QStringLiteral("miAuto"))->trigger();
  EXPECT_TRUE(page.AutoArrange());
  EXPECT_EQ(Place(0), arranged) << "choosing automatic arrangement lays the icons out";
}

}  // namespace
}  // namespace pyratune
