// The Rubezh configurator's window over the sample site: the tree with its images, the page each
// kind of node shows, and pictures of all of them.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/pages/NodeListView.h"
#include "configurator/framework/pages/TFrmDeviceDefault.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhList.h"
#include "configurator/rubezh/TRubezhOptions.h"
#include "configurator/rubezh/pages/TFormRubezhDevice.h"
#include "configurator/rubezh/pages/TFormRubezhDrvOp.h"
#include "configurator/rubezh/window/ImportProgressPanel.h"
#include "configurator/rubezh/window/TFormRubezhConfig.h"
#include "testing/TempFolder.h"
#include "testing/WidgetChecks.h"
#include "tests/configurator/support/ConfiguratorTest.h"

namespace pyratune {
namespace {

using pyravex::testkit::ClippedTexts;
using pyravex::testkit::SaveScreenshot;

// Screenshots go to a directory given by the build, and the sample path is joined at compile time
// from the samples macro.
const QString kScreenshots = QStringLiteral(WINDOW_SCREENSHOTS_DIR);
const char* const kSampleFile = PYRAVEX_SAMPLES_DIR "/site-small.fsc";

class RubezhWindowTest : public testing_support::ConfiguratorTest {
 protected:
  // Points native user-scope QSettings at a fresh temporary folder for each test, so saved window
  // placement cannot carry from one test to another.
  RubezhWindowTest() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settingsFolder_.Path().string()));
  }

  // The window over a driver that holds no configuration yet.
  void OpenEmptySite() {
    // The window is a member, so it outlives each helper call; reset or reassignment is what
    // destroys it.
    window_ = std::make_unique<TFormRubezhConfig>();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // The host holds the sample site as the window's first import and save leave it; a new window
  // shows it.
  void OpenSampleSite() {
    // After the import and save, the first window is destroyed and a second one is opened, so each
    // test sees the site as the host reloads it, not the tree the import built.
    OpenEmptySite();
    // The window keeps its placement for the next one.
    window_->resize(900, 620);
    // The import runs from the settings page, so the options node is selected first.
    Select(*Driver().OptionsNode);
    window_->ImportConfig(kSampleFile);
    window_->findChild<QAction*>(QStringLiteral("actSave"))->trigger();
    // If the save failed, the second window would open on an empty driver.
    ASSERT_TRUE(window_->Saved());
    window_.reset();

    window_ = std::make_unique<TFormRubezhConfig>();
    window_->resize(900, 620);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // The cast is static, relying on the window's only driver being of this type; the first test
  // checks that there is one driver.
  TRubezhDrv& Driver() { return *static_cast<TRubezhDrv*>(window_->Drivers().GetChild(0)); }
  // The window chooses its page from the tree's current item, so selecting a node is how these
  // tests switch pages.
  void Select(TCustomNodeData& node) { window_->TreeView().setCurrentItem(node.GetTreeNode()); }
  void ExpandAll() {
    Select(Driver());
    // QTreeWidgetItemIterator walks every item, collapsed or not, so one pass expands the whole
    // tree.
    for (QTreeWidgetItemIterator it(&window_->TreeView()); *it; ++it)
      (*it)->setExpanded(true);
  }
  // The first item below `list` that has items of its own.
  TCustomNodeData& FirstParent(TCustomNodeData& list) {
    // If no item has children, a logic_error is thrown, which gtest reports as a failure of the
    // calling test.
    for (TCustomNodeData* item : list.Children()) {
      if (item->GetChildCount() > 0)
        return *item;
    }
    throw std::logic_error("no item with items below it");
  }

  void SaveWindow(const QString& name) {
    // Pending events are processed so that repaints land before the grab; an empty path from
    // SaveScreenshot means nothing was written.
    QCoreApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(window_->grab().toImage(), kScreenshots, name).isEmpty());
  }

  pyravex::testkit::TempFolder settingsFolder_;
  std::unique_ptr<TFormRubezhConfig> window_;
};

TEST_F(RubezhWindowTest, TheTreeShowsTheDriverWithItsSettingsDevicesAndZones) {
  OpenSampleSite();
  ASSERT_EQ(window_->Drivers().GetChildCount(), 1u);
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Конфигуратор драйвера \"Рубеж\""));
  NodeTreeItem* driver = Driver().GetTreeNode();
  ASSERT_NE(driver, nullptr);
  // The driver holds exactly three children, in the order settings, devices, zones.
  ASSERT_EQ(driver->childCount(), 3);
  EXPECT_EQ(driver->child(0), Driver().OptionsNode->GetTreeNode());
  EXPECT_EQ(driver->child(1), Driver().DevicesNode->GetTreeNode());
  EXPECT_EQ(driver->child(2), Driver().ZonesNode->GetTreeNode());
  EXPECT_GT(Driver().DevicesNode->GetChildCount(), 0u);
  EXPECT_GT(Driver().ZonesNode->GetChildCount(), 0u);
}

TEST_F(RubezhWindowTest, EachKindOfNodeShowsItsOwnPage) {
  OpenSampleSite();
  Select(*Driver().OptionsNode);
  // The device list and the driver node share TFrmDeviceDefault, while devices and zones share
  // TFormRubezhDevice.
  EXPECT_NE(dynamic_cast<TFormRubezhDrvOp*>(window_->CurrentPage()), nullptr);
  Select(*Driver().DevicesNode);
  EXPECT_NE(dynamic_cast<TFrmDeviceDefault*>(window_->CurrentPage()), nullptr);
  Select(*Driver().DevicesNode->GetChild(0));
  EXPECT_NE(dynamic_cast<TFormRubezhDevice*>(window_->CurrentPage()), nullptr);
  Select(*Driver().ZonesNode->GetChild(0));
  EXPECT_NE(dynamic_cast<TFormRubezhDevice*>(window_->CurrentPage()), nullptr);
  Select(Driver());
  EXPECT_NE(dynamic_cast<TFrmDeviceDefault*>(window_->CurrentPage()), nullptr);
}

TEST_F(RubezhWindowTest, PicturesOfTheWindowAndItsPages) {
  OpenSampleSite();
  ExpandAll();
  Select(*Driver().OptionsNode);
  // An empty list means that no text on the visible page is cut off.
  EXPECT_EQ(ClippedTexts(*window_), QStringList());
  SaveWindow(QStringLiteral("settings-page"));

  // A detector on a panel on a channel: the device with the most parameters.
  Select(*FirstParent(FirstParent(*Driver().DevicesNode)).GetChild(0));
  EXPECT_EQ(ClippedTexts(*window_), QStringList());
  SaveWindow(QStringLiteral("device-page"));

  // The zone page is pictured without the clipped-text check.
  Select(*Driver().ZonesNode->GetChild(0));
  SaveWindow(QStringLiteral("zone-page"));
}

// Counts the items below a node, at every level.
std::size_t CountItems(const TCustomNodeData& node) {
  // Counts direct children plus everything below each one; for example, a node with 3 children of
  // 5 items each gives 3 + 15 = 18.
  std::size_t count = node.GetChildCount();
  for (const TCustomNodeData* child : node.Children())
    count += CountItems(*child);
  return count;
}

TEST_F(RubezhWindowTest, ImportingFromTheSettingsPageFillsTheDriverAndClearingEmptiesIt) {
  OpenEmptySite();
  Select(*Driver().OptionsNode);
  window_->ImportConfig(kSampleFile);
  EXPECT_GT(CountItems(*Driver().DevicesNode), 10u);
  EXPECT_EQ(Driver().ZonesNode->GetChildCount(), 4u);
  // The tree widget gained one item for each top-level device node.
  EXPECT_EQ(Driver().DevicesNode->GetTreeNode()->childCount(),
            static_cast<int>(Driver().DevicesNode->GetChildCount()));
  EXPECT_TRUE(window_->findChild<QAction*>(QStringLiteral("actSave"))->isEnabled());
  EXPECT_FALSE(window_->ProgressPanel().isVisible());
  EXPECT_TRUE(window_->PageArea().isEnabled());

  // Clearing empties both lists and also the options node's ConfigText.
  window_->ClearConfig();
  EXPECT_EQ(Driver().DevicesNode->GetChildCount(), 0u);
  EXPECT_EQ(Driver().ZonesNode->GetChildCount(), 0u);
  EXPECT_TRUE(Driver().OptionsNode->ConfigText.empty());
}

TEST_F(RubezhWindowTest, TheStripShowsTheImportAndItsButtonStopsIt) {
  OpenEmptySite();
  Select(*Driver().OptionsNode);
  bool shownDuringImport = false;
  // Runs when the import lets pending events through, after its first ten records.
  QTimer::singleShot(0, window_.get(), [&] {
    shownDuringImport = window_->ProgressPanel().isVisible() && !window_->PageArea().isEnabled();
    // Clicking the strip's button stops the import partway, which the assertions below depend on.
    window_->ProgressPanel().ProgressButton().click();
  });
  window_->ImportConfig(kSampleFile);
  EXPECT_TRUE(shownDuringImport);
  EXPECT_GT(CountItems(*Driver().DevicesNode), 0u);
  // The stop arrives while devices are still being read, so no zone has been added.
  EXPECT_EQ(Driver().ZonesNode->GetChildCount(), 0u) << "the zones come after the devices";
  EXPECT_FALSE(window_->ProgressPanel().isVisible());
  EXPECT_TRUE(window_->PageArea().isEnabled());
}

// Style is passed straight to SetViewStyle and must come back from PageViewStyle.
struct ViewStyleCase {
  const char* Name;
  int Style;
};

class RubezhWindowViewStyleTest : public RubezhWindowTest,
                                  public ::testing::WithParamInterface<ViewStyleCase> {};

TEST_P(RubezhWindowViewStyleTest, PictureOfTheDeviceListInEachViewStyle) {
  OpenSampleSite();
  ExpandAll();
  TCustomNodeData& panel = FirstParent(*Driver().DevicesNode);
  Select(panel);
  Select(*Driver().DevicesNode);
  window_->SetViewStyle(GetParam().Style);
  auto* page = dynamic_cast<TFrmDeviceDefault*>(window_->CurrentPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->PageViewStyle(), GetParam().Style);
  // One item selected, so that the information panel shows its title and description.
  QAbstractItemView& list = page->ListView().CurrentView();
  list.setFocus();
  // Selects row 0, column 0 of whatever view the chosen style shows.
  list.setCurrentIndex(list.model()->index(0, 0));
  SaveWindow(QStringLiteral("list-page-") + QLatin1String(GetParam().Name));
}

INSTANTIATE_TEST_SUITE_P(Styles, RubezhWindowViewStyleTest,
                         ::testing::Values(ViewStyleCase{"large-icons", 0},
                                           ViewStyleCase{"small-icons", 1},
                                           ViewStyleCase{"list", 2}, ViewStyleCase{"table", 3}),
                         [](const ::testing::TestParamInfo<ViewStyleCase>& info) {
                           // Hyphens are removed because gtest parameter names allow only letters,
                           // digits and underscores, so "large-icons" becomes "largeicons".
                           std::string name = info.param.Name;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace pyratune
