// libpyratune.so as the platform and the driver reach it: registered through its own entry point,
// PyratuneClass created from the registration store, Show run with the window closed by the user.
#include <gtest/gtest.h>

#include <QWidget>

#include "common/com/Guid.h"
#include "common/com/Registration.h"
#include "common/com/RegistrationStore.h"
#include "common/host/PluginInterfaces.h"
#include "driver/core/ConfigurationWindow.h"
#include "tests/com/EntryPoints.h"
#include "tests/rubezh_entry/ConfigWindowScript.h"
#include "tests/rubezh_entry/ShowFixture.h"

namespace pyratune::entry_testing {
namespace {

// Every test first registers the module through its own entry point, so CoCreateInstance can find
// the class. VELANTIS_REGISTRY points registration at registry.ini in a temporary folder of the
// test.
class ModuleShowTest : public ShowFixture {
 protected:
  // SetUp runs after the members are built, so the registry variable is already set when
  // registration writes.
  void SetUp() override { ASSERT_EQ(CallEntryPoint(PYRATUNE_MODULE, "DllRegisterServer"), S_OK); }

  com::ComPtr<IPyratune> Create() {
    com::ComPtr<IPyratune> entry;
    // Creation goes through CoCreateInstance as an in-process server, not through direct
    // construction. On failure the activation error is added to the message, and the returned
    // pointer is empty.
    EXPECT_EQ(CoCreateInstance(CLSID_PyratuneClass, nullptr, CLSCTX_INPROC_SERVER, IPyratune::Iid,
                               entry.ReleaseAndGetVoidAddressOf()),
              S_OK)
        << com::LastActivationError();
    return entry;
  }

  // Declared before registry_, so the folder exists when its path is used. Members are destroyed
  // in reverse order, so the variable is restored before the folder goes.
  pyravex::testkit::TempFolder registryFolder_;
  pyravex::testkit::ScopedEnvironment registry_{"VELANTIS_REGISTRY",
                                                (registryFolder_ / "registry.ini").string()};
};

TEST_F(ModuleShowTest, RegistersPyratuneClassWithItsTypeLibraryAndUnregistersThem) {
  const auto server = com::FindInprocServer(CLSID_PyratuneClass);
  ASSERT_TRUE(server);
  EXPECT_EQ(server->ThreadingModel, "Both");
  EXPECT_EQ(server->Name, "Config");
  EXPECT_EQ(server->Module.filename(), "libpyratune.so");
  // The type library key is built from the LIBID string and version 1.0. Its default value, under
  // the empty name, holds the library's name.
  const std::string typeLibrary = "TypeLib\\" + com::GuidToString(LIBID_Pyratune) + "\\1.0";
  EXPECT_EQ(com::RegistrationStore::Default().Read().at(typeLibrary).at(""), "Pyratune Library");

  // Unregistering has to remove both the class entry and the type library key.
  ASSERT_EQ(CallEntryPoint(PYRATUNE_MODULE, "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(com::FindInprocServer(CLSID_PyratuneClass));
  EXPECT_FALSE(com::RegistrationStore::Default().Read().contains(typeLibrary));
}

TEST_F(ModuleShowTest, ShowFromTheRegisteredModuleOpensTheWindowAndTellsThePlatformOfTheSave) {
  const auto entry = Create();
  ASSERT_TRUE(entry);
  bool busy = false;
  // The lambda runs while the window is shown. This is the only point where the busy flag can be
  // seen set.
  const ShowOutcome outcome = Show(*entry.Get(), site_.CoreInterface().Get(), [&](QWidget& window) {
    busy = site_.Core().IsBusy();
    Save(window);
    Close(window);
  });
  EXPECT_EQ(outcome.Code, S_OK);
  EXPECT_EQ(outcome.Result, VARIANT_TRUE);
  EXPECT_TRUE(outcome.WindowShown);
  EXPECT_TRUE(busy);
  EXPECT_FALSE(site_.Core().IsBusy());
  // With the site's real core, one Save followed by a Close gives exactly one configuration
  // notice.
  ASSERT_EQ(configurationNotices_.size(), 1u) << "the host core says version 2.0.1";
  EXPECT_EQ(configurationNotices_[0].driverType, 268);
  EXPECT_EQ(configurationNotices_[0].argument, -1);
}

TEST_F(ModuleShowTest, TheDriversCommandZeroOpensTheWindowUnderTheWriteLock) {
  bool shown = false;
  // The script is built before the window is opened, so it is already active when the window
  // appears.
  const ConfigWindowScript user([&](QWidget& window) {
    shown = true;
    Close(window);
  });
  // The driver's path opens the window without Show. With no Save, the core gets no configuration
  // notice.
  const pyravex::ConfigurationWindowRun run =
      pyravex::OpenConfigurationWindow(*site_.CoreInterface().Get());
  EXPECT_TRUE(run.Shown);
  EXPECT_FALSE(run.ReleaseFailure) << "the lock was released";
  EXPECT_TRUE(shown);
  EXPECT_TRUE(configurationNotices_.empty());
}

}  // namespace
}  // namespace pyratune::entry_testing
