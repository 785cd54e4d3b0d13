// The entry object's Show over the real host core, with a platform core around it where a test
// controls the database flag, the version or a failing call: the database check, the modal window,
// the busy flag, the notice to the platform after a save, and the configurator's core reference.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

#include "common/com/ComObject.h"
#include "common/notice/MessageBoxes.h"
#include "configurator/framework/ConfiguratorCore.h"
#include "configurator/rubezh/entry/TPyratune.h"
#include "testing/WidgetChecks.h"
#include "tests/rubezh_entry/ConfigWindowScript.h"
#include "tests/rubezh_entry/PlatformCore.h"
#include "tests/rubezh_entry/ShowFixture.h"

namespace pyratune::entry_testing {
namespace {

// Sets `made` when a configuration window is being built while it lives: the window's parts are
// added to it from its constructor, which every application event filter sees.
class ConfigurationWindowWatch : public QObject {
 public:
  // The filter is installed on the application, so events for every object pass through it. The
  // destructor removes it, so nothing keeps calling into a destroyed watch.
  explicit ConfigurationWindowWatch(bool& made) : made_(made) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~ConfigurationWindowWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // inherits() compares by class name through Qt's meta-object, so subclasses match too.
    // ChildAdded fires while the constructor adds the window's parts.
    if (event->type() == QEvent::ChildAdded && watched->inherits("pyratune::TFmDeviceConfig"))
      made_ = true;
    // Returning false lets every event through unchanged.
    return false;
  }

 private:
  bool& made_;
};

class ShowTest : public ShowFixture {
 protected:
  // Checks that the core starts empty, so a later empty check shows that Show cleared it.
  ShowTest() { EXPECT_FALSE(ConfiguratorCore()) << "empty before Show"; }

  // By default the user closes the window at once.
  ShowOutcome ShowOver(IUnknown* core, std::function<void(QWidget&)> user = Close) {
    return Show(*entry_.Get(), core, std::move(user));
  }
  IBCore* RealCore() { return site_.CoreInterface().Get(); }

  // What the window saw of the host while it was open.
  struct WhileOpen {
    bool Busy = false;
    IBCore* Core = nullptr;
  };
  // seen is captured by reference, so the caller keeps it alive until Show returns. The state is
  // recorded first, and then the window is handed to then.
  std::function<void(QWidget&)> Observe(WhileOpen& seen,
                                        std::function<void(QWidget&)> then = Close) {
    return [this, &seen, then](QWidget& window) {
      seen.Busy = site_.Core().IsBusy();
      seen.Core = ConfiguratorCore().Get();
      then(window);
    };
  }

  com::ComPtr<TPyratune> entry_ = com::MakeCom<TPyratune>();
  // Wraps the real core of site_, which the base fixture builds before this member.
  com::ComPtr<PlatformCore> platform_ = com::MakeCom<PlatformCore>(site_.CoreInterface());
};

TEST_F(ShowTest, WithoutTheDatabaseTheUserIsToldAndNoWindowIsShown) {
  // The platform core now answers with a DatabaseState built with false.
  platform_->DatabaseConnected = false;
  bool made = false;
  ShowOutcome outcome;
  {
    const ConfigurationWindowWatch watch(made);
    outcome = ShowOver(static_cast<IBCore*>(platform_.Get()));
  }
  // The refusal comes through Result, not as an error code.
  EXPECT_EQ(outcome.Code, S_OK);
  EXPECT_EQ(outcome.Result, VARIANT_FALSE);
  EXPECT_FALSE(made) << "no configuration window was made";
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].Text, "Отсутствует связь с базой данных");
  EXPECT_EQ(notices_[0].Caption, "Внимание!");
  EXPECT_EQ(notices_[0].Icon, notice::NoticeIcon::Warning);
  EXPECT_FALSE(site_.Core().IsBusy());
  EXPECT_TRUE(configurationNotices_.empty());
  EXPECT_FALSE(ConfiguratorCore());

  // The box a person sees on a display.
  const auto box = notice::MakeMessageBox(notices_[0], nullptr);
  box->show();
  EXPECT_EQ(pyravex::testkit::ClippedTexts(*box), QStringList());
  EXPECT_FALSE(pyravex::testkit::SaveScreenshot(box->grab().toImage(),
                                                QStringLiteral(ENTRY_SCREENSHOTS_DIR),
                                                QStringLiteral("no-database"))
                   .isEmpty());
}

TEST_F(ShowTest, ClosingWithoutSavingAnswersTrueAndTellsThePlatformNothing) {
  WhileOpen seen;
  bool made = false;
  ShowOutcome outcome;
  {
    const ConfigurationWindowWatch watch(made);
    outcome = ShowOver(RealCore(), Observe(seen));
  }
  EXPECT_TRUE(made) << "the watch sees the window being made";
  EXPECT_EQ(outcome.Code, S_OK);
  EXPECT_EQ(outcome.Result, VARIANT_TRUE);
  EXPECT_TRUE(outcome.WindowShown);
  EXPECT_TRUE(configurationNotices_.empty());
  EXPECT_TRUE(notices_.empty());
  EXPECT_TRUE(seen.Busy) << "busy while the window is open";
  EXPECT_FALSE(site_.Core().IsBusy()) << "and no longer afterwards";
  EXPECT_EQ(seen.Core, RealCore()) << "the configurator works on the core it was given";
  EXPECT_FALSE(ConfiguratorCore()) << "and forgets it afterwards";
}

TEST_F(ShowTest, AfterASaveThePlatformIsToldAccordingToItsVersion) {
  struct Case {
    const char* Description;
    std::optional<std::string> Version;
    bool VersionFails;
    bool Told;
  };
  // A failing version call is told just as a missing version interface is. "2.10" is not told,
  // since it does not begin with "2.0".
  const Case cases[] = {
      {"2.0.5", "2.0.5", false, true},
      {"exactly 2.0", "2.0", false, true},
      {"2.1", "2.1", false, false},
      {"2.10 is not 2.0", "2.10", false, false},
      {"no version interface", std::nullopt, false, true},
      {"asking for the version fails", "2.1", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Description);
    // The fixture's vector collects across cases, so each case starts from an empty one.
    configurationNotices_.clear();
    platform_->Version = c.Version;
    platform_->VersionFails = c.VersionFails;
    const ShowOutcome outcome =
        ShowOver(static_cast<IBCore*>(platform_.Get()), [](QWidget& window) {
          Save(window);
          Close(window);
        });
    EXPECT_EQ(outcome.Code, S_OK);
    EXPECT_EQ(outcome.Result, VARIANT_TRUE);
    if (c.Told) {
      ASSERT_EQ(configurationNotices_.size(), 1u);
      EXPECT_EQ(configurationNotices_[0].driverType, 268);
      EXPECT_EQ(configurationNotices_[0].argument, -1);
    } else {
      EXPECT_TRUE(configurationNotices_.empty());
    }
    EXPECT_FALSE(site_.Core().IsBusy());
  }
  EXPECT_FALSE(ConfiguratorCore());
}

TEST_F(ShowTest, TheSaveWithinTheWindowCommitsThroughTheCoreItWasGiven) {
  WhileOpen seen;
  const ShowOutcome outcome =
      ShowOver(static_cast<IBCore*>(platform_.Get()), Observe(seen, [](QWidget& window) {
                 Save(window);
                 Close(window);
               }));
  EXPECT_EQ(outcome.Result, VARIANT_TRUE);
  // The configurator keeps the platform wrapper it was given, not the real core behind it.
  EXPECT_EQ(seen.Core, static_cast<IBCore*>(platform_.Get()));
  EXPECT_TRUE(seen.Busy);
  EXPECT_FALSE(site_.Core().IsBusy());
}

TEST_F(ShowTest, TheHostStaysBusyAfterASaveUntilTheWindowCloses) {
  bool busyAfterSave = false;
  const ShowOutcome outcome = ShowOver(RealCore(), [&](QWidget& window) {
    Save(window);
    // Read between Save and Close, this shows that a save alone does not clear the busy flag.
    busyAfterSave = site_.Core().IsBusy();
    Close(window);
  });
  EXPECT_EQ(outcome.Result, VARIANT_TRUE);
  EXPECT_TRUE(busyAfterSave);
  EXPECT_FALSE(site_.Core().IsBusy());
}

TEST_F(ShowTest, AFailingPlatformCallEndsWithAnErrorAndLeavesNothingSet) {
  struct Case {
    const char* Description;
    std::function<void(PlatformCore&)> Break;
    std::function<void(QWidget&)> User;
    bool WindowShown;
  };
  // One case fails before any window is shown. The other fails only at the notice after a save.
  const Case cases[] = {
      {"the database state cannot be had",
       [](PlatformCore& core) { core.DatabaseStateFails = true; }, Close, false},
      {"the device tree refuses the notice after the save",
       {},
       [this](QWidget& window) {
         Save(window);
         platform_->DeviceTreeFails = true;
         Close(window);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Description);
    // A fresh platform core for each case, so flags set in an earlier case do not carry over.
    platform_ = com::MakeCom<PlatformCore>(site_.CoreInterface());
    if (c.Break)
      c.Break(*platform_.Get());
    // In the second case, DeviceTreeFails is set inside the window after Save, so only the later
    // device tree call fails.
    const ShowOutcome outcome = ShowOver(static_cast<IBCore*>(platform_.Get()), c.User);
    EXPECT_EQ(outcome.Code, E_FAIL);
    EXPECT_EQ(outcome.Result, VARIANT_FALSE);
    EXPECT_EQ(outcome.WindowShown, c.WindowShown);
    EXPECT_FALSE(site_.Core().IsBusy()) << "the busy flag is cleared on failure too";
    EXPECT_FALSE(ConfiguratorCore());
  }
  // A single search, so it proves that at least one Show failure was logged.
  EXPECT_NE(DiagnosticLog().find("TPyratune.Show: Exception"), std::string::npos);
}

// An object that is no host core.
class NotACore : public com::ComObject<IBVersionInfo> {
 public:
  // The object offers only IBVersionInfo, so Show's request for IBCore fails.
  HRESULT STDMETHODCALLTYPE GetVersion(BSTR*) override { return E_NOTIMPL; }
};

TEST_F(ShowTest, ArgumentsThatAreNoCoreAreRefused) {
  const auto notACore = com::MakeCom<NotACore>();
  // Starts as VARIANT_TRUE, so the check below shows that a refusal resets it.
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(entry_->Show(notACore->Identity(), 268, &result), E_NOINTERFACE);
  EXPECT_EQ(result, VARIANT_FALSE);
  // A null core and a null result pointer each give E_POINTER.
  EXPECT_EQ(entry_->Show(nullptr, 268, &result), E_POINTER);
  EXPECT_EQ(entry_->Show(RealCore(), 268, nullptr), E_POINTER);
  EXPECT_FALSE(ConfiguratorCore());
  EXPECT_NE(DiagnosticLog().find("TPyratune.Show: the core argument offers no IBCore"),
            std::string::npos);
}

}  // namespace
}  // namespace pyratune::entry_testing
