// Clearing a driver: every device and zone goes, and so does the text of the last import.
#include <gtest/gtest.h>

#include <QAction>
#include <QTreeWidget>

#include "common/host/HostNodes.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/rubezh/import/ClearConfig.h"
#include "tests/rubezh_import/support/ImportFixture.h"
#include "tests/rubezh_import/support/Sites.h"

namespace pyratune::import_testing {
namespace {

class ClearConfigTest : public ImportFixture {};

TEST_F(ClearConfigTest, RemovesEveryDeviceAndZoneAndTheStoredFile) {
  Import(BaseSite());
  SaveAndReopen();
  ASSERT_FALSE(Options().ConfigText.empty());

  ClearConfig(*window_, Driver());

  EXPECT_EQ(Devices().GetChildCount(), 0u);
  EXPECT_EQ(Zones().GetChildCount(), 0u);
  EXPECT_EQ(Devices().GetTreeNode()->childCount(), 0);
  EXPECT_TRUE(host::NodeChildren(*Devices().SubDevice.Get()).empty());
  EXPECT_TRUE(host::NodeChildren(*Zones().SubDevice.Get()).empty());
  EXPECT_EQ(Options().ConfigText, "");
  EXPECT_TRUE(window_->TreeView().isEnabled());
  EXPECT_TRUE(window_->TreeView().updatesEnabled());
  EXPECT_TRUE(window_->SaveAction().isEnabled());

  SaveAndReopen();
  EXPECT_EQ(Devices().GetChildCount(), 0u);
  EXPECT_EQ(Zones().GetChildCount(), 0u);
  EXPECT_EQ(Options().ConfigText, "") << "the cleared text is saved too";
  // With no stored file, the next import asks nothing.
  EXPECT_EQ(Import(BaseSite()).Status, ImportStatus::Completed);
  EXPECT_TRUE(questions_.Asked().empty());
}

}  // namespace
}  // namespace pyratune::import_testing
