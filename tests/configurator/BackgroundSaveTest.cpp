// The background save of a driver subtree: the commit runs on a worker while the UI thread keeps
// serving events, behind a wait window that appears only for a commit that takes longer than the
// delay. A slow commit is made by holding the database's write lock from a second connection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "tests/configurator/support/ConfiguratorTest.h"
#include "tests/configurator/support/SideConnection.h"
#include "tests/configurator/support/TestNodes.h"
#include "tests/configurator/support/WaitWindowWatch.h"

namespace pyratune {
namespace {

using testing_support::SideConnection;
using testing_support::TTestRoot;
using testing_support::WaitWindowWatch;

class BackgroundSaveTest : public testing_support::ConfiguratorTest {
 protected:
  ~BackgroundSaveTest() override { TCustomNodeData::WaitWindowDelay = defaultDelay_; }

  // An edit for the commit to store: the driver node's new name.
  void RenameDriver(const std::string& name) { host::SetNodeName(*site_.Driver().Get(), name); }
  std::string StoredDriverName() {
    Reopen();
    return host::NodeName(*site_.Driver().Get());
  }
  static bool AnyWindowVisible() {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible())
        return true;
    }
    return false;
  }

  const std::chrono::milliseconds defaultDelay_ = TCustomNodeData::WaitWindowDelay;
};

TEST_F(BackgroundSaveTest, ACommitThatEndsWithinTheDelayShowsNoWaitWindow) {
  ASSERT_EQ(TCustomNodeData::WaitWindowDelay, std::chrono::milliseconds(500));
  const auto root = TTestRoot::New();
  RenameDriver("Быстро");
  WaitWindowWatch watch;

  root->GetChild(0)->SaveInThread(site_.CoreInterface(), site_.Driver());

  EXPECT_EQ(watch.Shown, 0);
  EXPECT_FALSE(site_.Core().IsBusy());
  EXPECT_EQ(StoredDriverName(), "Быстро");
}

TEST_F(BackgroundSaveTest, ASlowCommitShowsTheWaitWindowWhileTheUserInterfaceKeepsRunning) {
  TCustomNodeData::WaitWindowDelay = std::chrono::milliseconds(0);
  const auto root = TTestRoot::New();
  RenameDriver("Медленно");
  SideConnection other(site_.DatabaseFile());
  other.Execute("BEGIN IMMEDIATE");  // the commit waits for this write lock

  // The UI thread's timers tick while the commit waits; after a few ticks with the wait window
  // up, the lock is let go.
  int ticksWhileShown = 0;
  bool busyWhileShown = false;
  QDialog* shown = nullptr;
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (!shown || !shown->isVisible())
      return;
    busyWhileShown = site_.Core().IsBusy();
    if (++ticksWhileShown == 3)
      other.Execute("COMMIT");
  });
  ticker.start();
  QString text;
  QSize size;
  bool modal = false;
  WaitWindowWatch watch([&](QDialog& window) {
    shown = &window;
    size = window.size();
    modal = window.isModal();
    text = window.findChild<QLabel*>()->text();
  });

  root->GetChild(0)->SaveInThread(site_.CoreInterface(), site_.Driver());
  ticker.stop();

  EXPECT_EQ(watch.Shown, 1);
  EXPECT_EQ(size, QSize(500, 90));
  EXPECT_TRUE(modal);
  EXPECT_EQ(text, QStringLiteral("Подождите, выполняется запрос на сохранение данных"));
  EXPECT_GE(ticksWhileShown, 3);
  EXPECT_TRUE(busyWhileShown);
  EXPECT_FALSE(site_.Core().IsBusy());
  EXPECT_FALSE(AnyWindowVisible()) << "the wait window is closed and gone";
  EXPECT_EQ(StoredDriverName(), "Медленно");
}

TEST_F(BackgroundSaveTest, AFailedCommitThrowsChangesNothingAndLeavesNoWindow) {
  const auto root = TTestRoot::New();
  RenameDriver("Не сохранится");
  SideConnection other(site_.DatabaseFile());
  other.Execute(
      "CREATE TRIGGER refuse_updates BEFORE UPDATE ON nodes "
      "BEGIN SELECT RAISE(ABORT, 'the disk refuses'); END");

  try {
    root->GetChild(0)->SaveInThread(site_.CoreInterface(), site_.Driver());
    ADD_FAILURE() << "the failed commit was reported as a success";
  } catch (const host::HostCallError& error) {
    EXPECT_NE(std::string(error.what()).find("IBDeviceTree.StoreSubtree"), std::string::npos);
  }

  EXPECT_FALSE(site_.Core().IsBusy());
  EXPECT_FALSE(AnyWindowVisible());
  other.Execute("DROP TRIGGER refuse_updates");
  EXPECT_EQ(StoredDriverName(), "Драйвер 268") << "the database keeps what it had";
}

TEST_F(BackgroundSaveTest, ASaveWithoutCoreFailsBeforeItStarts) {
  const auto root = TTestRoot::New();
  EXPECT_THROW(root->GetChild(0)->SaveInThread(nullptr, site_.Driver()), host::HostCallError);
  EXPECT_FALSE(site_.Core().IsBusy());
}

}  // namespace
}  // namespace pyratune
