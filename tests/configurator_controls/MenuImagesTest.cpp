/*
 * Tests MenuImageIndex, which maps a menu item's name to a position in the device image list by
 * the first table prefix the name starts with, and ApplyMenuImages, which sets those icons on a
 * menu. Items whose names match no prefix keep their own icons, and the lookup reaches sub-items
 * only one menu level down.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QMenu>

#include "DescriptionName.h"
#include "configurator/framework/controls/MenuImages.h"
#include "configurator/resources/ImageLists.h"

namespace configurator {
namespace {

struct PrefixCase {
  const char* Description;
  const char16_t* Name;
  // nullopt when the name starts with no prefix of the table.
  std::optional<int> Expected;
};

class MenuImageTable : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(MenuImageTable, GivesThePositionOfTheFirstMatchingPrefix) {
  const PrefixCase& c = GetParam();
  EXPECT_EQ(MenuImageIndex(QStringView(c.Name)), c.Expected);
}

// Order decides: "miProgramming2" takes 32 from the longer prefix listed earlier, "miProgram1"
// takes 38 from the shorter one listed later. Matching is case sensitive, and a name shorter than
// a prefix never matches it.
INSTANTIATE_TEST_SUITE_P(
    Names, MenuImageTable,
    ::testing::Values(PrefixCase{"the first entry", u"miSystem", 0},
                      PrefixCase{"a name continuing a prefix", u"miSystemTools", 0},
                      PrefixCase{"the last entry", u"miSearch", 43},
                      PrefixCase{"a name starting with a digit after mi", u"mi24hAlarmZone2", 21},
                      PrefixCase{"the longer prefix listed first wins", u"miProgramming2", 32},
                      PrefixCase{"the shorter prefix listed later", u"miProgram1", 38},
                      PrefixCase{"local programming", u"miLocalProgramming", 33},
                      PrefixCase{"remote programming", u"miRemoteProgramming", 34},
                      PrefixCase{"plan is not panel", u"miPlan", 11},
                      PrefixCase{"panel", u"miPanel", 5},
                      PrefixCase{"the add command of the tree menu", u"miAddNode", 40},
                      PrefixCase{"delete", u"miDeleteNode", 41},
                      PrefixCase{"properties", u"miProperties", 42},
                      PrefixCase{"add several has no entry", u"miAddMultiple", std::nullopt},
                      PrefixCase{"load from file has no entry", u"miLoadFromFile", std::nullopt},
                      PrefixCase{"letter case counts", u"MiSystem", std::nullopt},
                      PrefixCase{"a prefix longer than the name", u"miSys", std::nullopt},
                      PrefixCase{"an empty name", u"", std::nullopt}),
    testing::DescriptionName());

// Text and object name are set alike; these tests match items by object name.
QAction* Item(QMenu& menu, const char* name, const QIcon& icon = {}) {
  QAction* item = menu.addAction(QString::fromLatin1(name));
  item->setObjectName(QString::fromLatin1(name));
  item->setIcon(icon);
  return item;
}

TEST(MenuImages, ReachItemsAndSubItemsOneLevelDeep) {
  const QIcon own = PictureIcon(Picture::Refresh);
  QMenu menu;
  QAction* add = Item(menu, "miAddNode");
  // This name has no entry, so its own icon must survive.
  QAction* load = Item(menu, "miLoadFromFile", own);
  QMenu* sub = menu.addMenu(QStringLiteral("miServerGroup"));
  // The submenu's action needs the name too, since its icon is found through it.
  sub->menuAction()->setObjectName(QStringLiteral("miServerGroup"));
  QAction* subItem = Item(*sub, "miSearchNext");
  QMenu* deeper = sub->addMenu(QStringLiteral("deeper"));
  // Two levels down, beyond the depth that is reached.
  QAction* deepItem = Item(*deeper, "miUser");

  ApplyMenuImages(menu);

  // Equal cache keys mean the item holds the list's own icon, not merely a similar picture.
  EXPECT_EQ(add->icon().cacheKey(), ListIcon(ImageList::Devices, 40).cacheKey());
  EXPECT_EQ(load->icon().cacheKey(), own.cacheKey());
  EXPECT_EQ(sub->menuAction()->icon().cacheKey(), ListIcon(ImageList::Devices, 26).cacheKey());
  EXPECT_EQ(subItem->icon().cacheKey(), ListIcon(ImageList::Devices, 43).cacheKey());
  EXPECT_TRUE(deepItem->icon().isNull());
}

}  // namespace
}  // namespace configurator
