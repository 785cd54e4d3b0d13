// Copies of menu items for the list page's popup: what a copy shows, and that choosing it chooses
// the original.
#include <gtest/gtest.h>

#include <memory>

#include <QActionGroup>
#include <QMenu>
#include <QSignalSpy>

#include "configurator/framework/pages/CopyMenuItem.h"

namespace pyratune {
namespace {

// The source menu holds a "&Вид" submenu with two checkable items in one QActionGroup, the first
// checked. After it come a separator and an action that is both hidden and disabled, giving three
// top-level entries.
class CopyMenuItemTest : public ::testing::Test {
 protected:
  CopyMenuItemTest() {
    QMenu* styles = source_.addMenu(QStringLiteral("&Вид"));
    styles->menuAction()->setObjectName(QStringLiteral("miViewStyle"));
    auto* group = new QActionGroup(styles);
    for (const char* name : {"miIcon", "miTable"}) {
      QAction* item = styles->addAction(QString::fromLatin1(name));
      item->setObjectName(QString::fromLatin1(name));
      item->setCheckable(true);
      group->addAction(item);
    }
    styles->actions().front()->setChecked(true);
    source_.addSeparator();
    hidden_ = source_.addAction(QStringLiteral("Скрытый"));
    hidden_->setVisible(false);
    hidden_->setEnabled(false);
  }

  // findChild searches recursively, so it also finds items inside the submenu, since the submenu
  // is a child of its menu.
  QAction* SourceItem(const char* name) {
    return source_.findChild<QAction*>(QString::fromLatin1(name));
  }
  QAction* CopiedItem(const char* name) {
    return copy_.findChild<QAction*>(QString::fromLatin1(name));
  }

  QMenu source_;
  QAction* hidden_;
  QMenu copy_;
};

TEST_F(CopyMenuItemTest, CopiesLookAndStateWithTheSubMenus) {
  AppendMenuCopies(source_, copy_);

  // The hidden, disabled entry is copied too, keeping both states.
  ASSERT_EQ(copy_.actions().size(), 3);
  EXPECT_TRUE(copy_.actions()[1]->isSeparator());
  const QAction* hidden = copy_.actions()[2];
  EXPECT_EQ(hidden->text(), "Скрытый");
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_FALSE(hidden->isEnabled());

  const QAction* styles = copy_.actions()[0];
  EXPECT_EQ(styles->objectName(), "miViewStyle");
  EXPECT_EQ(styles->text(), "&Вид");
  ASSERT_NE(styles->menu(), nullptr);
  ASSERT_NE(CopiedItem("miIcon"), nullptr);
  EXPECT_TRUE(CopiedItem("miIcon")->isChecked());
  EXPECT_FALSE(CopiedItem("miTable")->isChecked());
  ASSERT_NE(CopiedItem("miIcon")->actionGroup(), nullptr);
  EXPECT_EQ(CopiedItem("miIcon")->actionGroup(), CopiedItem("miTable")->actionGroup())
      << "copied radio items stay one group";
  // The copies get a group of their own rather than joining the source's.
  EXPECT_NE(CopiedItem("miIcon")->actionGroup(), SourceItem("miIcon")->actionGroup());
}

TEST_F(CopyMenuItemTest, ChoosingACopyChoosesTheOriginal) {
  AppendMenuCopies(source_, copy_);
  QSignalSpy chosen(SourceItem("miTable"), &QAction::triggered);

  // Triggering the copy fires the original's triggered signal once. The original group's exclusive
  // checking moves the mark from miIcon to miTable.
  CopiedItem("miTable")->trigger();

  EXPECT_EQ(chosen.count(), 1);
  EXPECT_TRUE(SourceItem("miTable")->isChecked());
  EXPECT_FALSE(SourceItem("miIcon")->isChecked());
}

TEST_F(CopyMenuItemTest, ACopyOutlivingItsOriginalDoesNothing) {
  QMenu menu;
  auto original = std::make_unique<QAction>(QStringLiteral("Удалить"));
  int chosen = 0;
  QObject::connect(original.get(), &QAction::triggered, [&chosen] { ++chosen; });
  QAction* copy = CopyMenuItem(*original, menu);
  // The copy is owned by the menu but not added to its entries.
  EXPECT_EQ(copy->parent(), &menu);
  EXPECT_FALSE(menu.actions().contains(copy));

  copy->trigger();
  EXPECT_EQ(chosen, 1);
  // Once the original is destroyed, triggering the copy reaches nothing, and the count stays at 1.
  original.reset();
  copy->trigger();
  EXPECT_EQ(chosen, 1);
}

}  // namespace
}  // namespace pyratune
