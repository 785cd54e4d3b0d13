// The window's view settings: defaults on a first start, restored and stored again.
#include <gtest/gtest.h>

#include <QStatusBar>
#include <QToolBar>

#include "tests/configurator_window/WindowFixture.h"

namespace pyratune {
namespace {

// The fixture's own settings folder starts empty, so each test sees a first start unless it stores
// values first.
class WindowSettingsTest : public testing_support::WindowFixture {
 protected:
  // Whether the action with this object name is checked.
  bool Checked(const char* item) {
    return config_->findChild<QAction*>(QString::fromLatin1(item))->isChecked();
  }
  // The toolbar style of the first QToolBar found in the window.
  Qt::ToolButtonStyle ButtonStyle() { return config_->findChild<QToolBar*>()->toolButtonStyle(); }
};

TEST_F(WindowSettingsTest, AFirstStartShowsTheDefaultsAndStoresThem) {
  // Nothing is stored yet, so opening shows the defaults and writes each of them back, with
  // switches stored as 1 or 0.
  OpenWindow();
  EXPECT_TRUE(config_->statusBar()->isVisible());
  EXPECT_EQ(ButtonStyle(), Qt::ToolButtonTextUnderIcon);
  EXPECT_EQ(config_->ViewStyle(), 0);
  EXPECT_TRUE(Checked("miIcon"));
  EXPECT_TRUE(config_->ShowsInfoPanel());
  EXPECT_FALSE(config_->GetAutoSort());

  EXPECT_EQ(Stored("StatusBar").toInt(), 1);
  EXPECT_EQ(Stored("Captions").toInt(), 1);
  EXPECT_EQ(Stored("ViewStyle").toInt(), 0);
  EXPECT_EQ(Stored("LogoInform").toInt(), 1);
  EXPECT_EQ(Stored("AutoSort").toInt(), 0);
}

// A style value written before opening, the style the window must show for it, and the menu item
// that must then be checked.
struct StoredStyle {
  const char* Name;
  int Stored;
  int Shown;
  const char* CheckedItem;
};

class WindowStoredStyleTest : public WindowSettingsTest,
                              public ::testing::WithParamInterface<StoredStyle> {};

TEST_P(WindowStoredStyleTest, AStoredStyleIsShownUnlessItIsNoStyle) {
  // Stored values 1 and 3 are shown as they are, while 7 and -1 fall back to style 0 with miIcon
  // checked.
  Store("ViewStyle", GetParam().Stored);
  OpenWindow();
  EXPECT_EQ(config_->ViewStyle(), GetParam().Shown);
  EXPECT_TRUE(Checked(GetParam().CheckedItem));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowStoredStyleTest,
                         ::testing::Values(StoredStyle{"SmallIcons", 1, 1, "miSmallIcon"},
                                           StoredStyle{"Table", 3, 3, "miTable"},
                                           StoredStyle{"Seven", 7, 0, "miIcon"},
                                           StoredStyle{"Negative", -1, 0, "miIcon"}),
                         [](const ::testing::TestParamInfo<StoredStyle>& info) {
                           return std::string(info.param.Name);
                         });

TEST_F(WindowSettingsTest, StoredSwitchesAreRestored) {
  Store("StatusBar", 0);
  Store("Captions", 0);
  Store("LogoInform", 0);
  Store("AutoSort", 1);
  OpenWindow();
  EXPECT_FALSE(config_->statusBar()->isVisible());
  // Captions stored as 0 leave the toolbar with icons only.
  EXPECT_EQ(ButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_FALSE(config_->ShowsInfoPanel());
  EXPECT_TRUE(config_->GetAutoSort());
}

TEST_F(WindowSettingsTest, TheSettingsOfTheSessionAreStoredWhenTheWindowGoes) {
  OpenWindow();
  config_->SetViewStyle(2);
  config_->SetAutoSort(true);
  Action("miCaptions").trigger();
  Action("miStatusBar").trigger();
  config_->move(40, 30);
  config_->resize(700, 480);
  // Destroying the window is what stores the settings. The size is checked as Right minus Left and
  // Bottom minus Top, which gives the 700 by 480 set above.
  config_.reset();

  EXPECT_EQ(Stored("ViewStyle").toInt(), 2);
  EXPECT_EQ(Stored("AutoSort").toInt(), 1);
  EXPECT_EQ(Stored("Captions").toInt(), 0);
  EXPECT_EQ(Stored("StatusBar").toInt(), 0);
  EXPECT_EQ(Stored("Right").toInt() - Stored("Left").toInt(), 700);
  EXPECT_EQ(Stored("Bottom").toInt() - Stored("Top").toInt(), 480);
}

TEST_F(WindowSettingsTest, QtsOwnDialogsSpeakRussianToo) {
  OpenWindow();
  // After the window has been opened, Qt's own texts are translated as well.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"),
            QStringLiteral("&Имя файла:"));
}

TEST_F(WindowSettingsTest, AWindowDraggedBelowTheDesktopBringsItsCaptionBack) {
  OpenWindow();
  const QRect desktop = config_->screen()->availableGeometry();
  // The window is moved 50 pixels below the available area; within 3 seconds its frame top must be
  // back at or above the bottom edge.
  config_->move(config_->x(), desktop.bottom() + 50);
  QTRY_VERIFY_WITH_TIMEOUT(config_->frameGeometry().top() <= desktop.bottom(), 3000);
}

}  // namespace
}  // namespace pyratune
