// libpyratune.so in a process that runs no Qt application and has no display, as a headless host:
// Show and the driver's command 0 fail cleanly, say in the log how to get a display, and leave no
// application, window or busy flag behind.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QCoreApplication>

#include "common/com/Runtime.h"
#include "common/host/PluginInterfaces.h"
#include "host/core/HostCore.h"
#include "testing/DiagnosticLogFolder.h"
#include "testing/HostedDriver.h"
#include "testing/ScopedEnvironment.h"
#include "testing/SiteLayout.h"
#include "testing/TempFolder.h"
#include "tests/com/EntryPoints.h"

namespace {

using pyravex::testkit::ScopedEnvironment;

// Takes a variable out of the environment for the object's lifetime.
class WithoutVariable {
 public:
  // Remembers the value, if any, and restores it on destruction. A variable that was unset stays
  // unset. Copying is deleted so the value is restored exactly once.
  explicit WithoutVariable(const char* name) : name_(name) {
    if (const char* value = ::getenv(name))
      old_ = value;
    ::unsetenv(name);
  }
  ~WithoutVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
  }
  WithoutVariable(const WithoutVariable&) = delete;
  WithoutVariable& operator=(const WithoutVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Members are built in declaration order: COM, the temp folder, a registry file inside it, the log
// folder, the display variables removed, then the site database in the folder. SetUp then requires
// that no Qt application exists yet.
class HeadlessShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ASSERT_EQ(CallEntryPoint(PYRATUNE_MODULE, "DllRegisterServer"), S_OK);
  }

  com::ScopedCoInitialize com_{COINIT_APARTMENTTHREADED};
  pyravex::testkit::TempFolder folder_;
  // Depends on folder_, so folder_ must stay declared above it.
  ScopedEnvironment registry_{"VELANTIS_REGISTRY", (folder_ / "registry.ini").string()};
  pyravex::testkit::DiagnosticLogFolder log_;
  WithoutVariable display_{"DISPLAY"};
  WithoutVariable wayland_{"WAYLAND_DISPLAY"};
  WithoutVariable platform_{"QT_QPA_PLATFORM"};
  pyravex::testkit::SiteDatabase site_ =
      pyravex::testkit::CreateSiteDatabase(folder_ / "host.db", pyravex::testkit::SiteLayout{});
};

TEST_F(HeadlessShowTest, ShowRefusesWithALogLineThatSaysHowToGetADisplay) {
  struct Case {
    const char* Description;
    const char* Variable;
    const char* Value;
    const char* Logged;
  };
  const Case cases[] = {
      {"no display variable", nullptr, nullptr,
       "TPyratune.Show: no display to show the configuration window on: set DISPLAY (X11) or "
       "WAYLAND_DISPLAY, or run the host under a virtual X server (xvfb-run -a velantis-host "
       "...)"},
      {"a platform that shows nobody the window", "QT_QPA_PLATFORM", "offscreen",
       "TPyratune.Show: no display: QT_QPA_PLATFORM=offscreen shows the window to nobody"},
      {"an X server that is not there", "DISPLAY", ":97",
       "TPyratune.Show: cannot connect to the display (Qt platforms tried: xcb)"},
  };
  host::core::HostCoreOptions options;
  options.database = site_.File;
  const auto core = host::core::HostCore::Open(options);
  com::ComPtr<IPyratune> entry;
  ASSERT_EQ(CoCreateInstance(CLSID_PyratuneClass, nullptr, CLSCTX_INPROC_SERVER, IPyratune::Iid,
                             entry.ReleaseAndGetVoidAddressOf()),
            S_OK);
  // One entry object and one core serve all cases, so each case also checks that the previous
  // refusal left no application, busy flag or other state behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Description);
    std::optional<ScopedEnvironment> variable;
    // The variable is set only for this iteration and restored when the optional is destroyed at
    // its end.
    if (c.Variable)
      variable.emplace(c.Variable, c.Value);
    // Starting from TRUE makes the test see Show write FALSE rather than leave the value
    // untouched.
    VARIANT_BOOL result = VARIANT_TRUE;
    EXPECT_EQ(entry->Show(static_cast<IBCore*>(core.Get()), 268, &result), E_FAIL);
    EXPECT_EQ(result, VARIANT_FALSE);
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "no application is left behind";
    EXPECT_FALSE(core->IsBusy());
    // The log accumulates across cases, so each case looks for its own line anywhere in the text.
    EXPECT_NE(log_.Text().find(c.Logged), std::string::npos) << log_.Text();
  }
  core->Shutdown();
}

// Command 0 goes through the hosted driver to Show. It must fail, post one event 21, free the
// core, and log both the display refusal and the command's exception.
TEST_F(HeadlessShowTest, CommandZeroPostsEvent21) {
  pyravex::testkit::HostedDriver driver(site_, folder_.Path());
  EXPECT_FALSE(driver.Execute(0, 0));
  EXPECT_EQ(driver.Recorder().CountEvents(0, 21), 1u);
  EXPECT_FALSE(driver.Core().IsBusy());
  const std::string log = log_.Text();
  EXPECT_NE(log.find("TPyratune.Show: no display"), std::string::npos) << log;
  EXPECT_NE(log.find("TRubezhR3Int.ExecuteCommand: Exception"), std::string::npos) << log;
}

}  // namespace
