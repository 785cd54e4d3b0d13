/*
 * Tests activation in the COM runtime: per-thread initialisation counting, creating a plugin
 * registered by class id, refusing modules that another user could write, unregistration, modules
 * without an entry point or without a file, in-process class objects taking precedence, and
 * unloading unused modules. The Activation fixture sets up TempRegistry first and then initialises
 * the thread as multithreaded. It undoes both in reverse order, so each test gets its own registry
 * and a clean apartment. Create wraps CoCreateInstance with the interface's own Iid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "common/com/Categories.h"
#include "common/com/ClassFactory.h"
#include "common/com/Registration.h"
#include "common/com/Runtime.h"
#include "tests/com/EntryPoints.h"
#include "tests/com/TempRegistry.h"
#include "tests/com/UntrustedFiles.h"
#include "tests/com/plugins/TestGreeter.h"

namespace {

// True when CLSID_TestGreeter is among the classes the runtime lists for CATID_TestGreeters.
bool CategoryListsGreeter() {
  const auto classes = com::ClassesImplementingCategory(CATID_TestGreeters);
  return std::find(classes.begin(), classes.end(), CLSID_TestGreeter) != classes.end();
}

class Activation : public TempRegistry {
 protected:
  void SetUp() override {
    TempRegistry::SetUp();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    TempRegistry::TearDown();
  }

  // Passes the ComPtr's slot as the out parameter, which lets one pointer be handed to Create
  // again, as the in-process test does.
  template <class I>
  HRESULT Create(REFCLSID clsid, com::ComPtr<I>& object) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::Iid,
                            object.ReleaseAndGetVoidAddressOf());
  }
};

// Runs on a fresh thread so the apartment choice touches neither the fixture nor other tests. The
// second call returns S_FALSE but still counts, hence the two CoUninitialize calls before the
// model may change.
TEST(ThreadInitialisation, CountsCallsAndRefusesAChangeOfModel) {
  std::thread([] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK)
        << "after the last uninitialise a thread may choose again";
    CoUninitialize();
  }).join();
}

// The new thread never called CoInitializeEx, so activation must fail with CO_E_NOTINITIALIZED.
TEST(ThreadInitialisation, ActivationNeedsAnInitialisedThread) {
  std::thread([] {
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_TestGreeter, nullptr, CLSCTX_INPROC_SERVER, ITestGreeter::Iid,
                               &object),
              CO_E_NOTINITIALIZED);
  }).join();
}

TEST_F(Activation, RegisteredPluginIsCreatedByClassIdAndListedInItsCategory) {
  // DllRegisterServer writes its entries into the temporary registry. The checks then read them
  // back: threading model "Both", and the category description for locale 0x409.
  ASSERT_EQ(CallEntryPoint(GOOD_PLUGIN, "DllRegisterServer"), S_OK);
  const auto server = com::FindInprocServer(CLSID_TestGreeter);
  ASSERT_TRUE(server);
  EXPECT_EQ(server->ThreadingModel, "Both");
  EXPECT_EQ(com::CategoryDescription(CATID_TestGreeters, 0x409), "Test greeters");
  EXPECT_TRUE(CategoryListsGreeter());

  com::ComPtr<ITestGreeter> greeter;
  ASSERT_EQ(Create(CLSID_TestGreeter, greeter), S_OK) << com::LastActivationError();
  com::Bstr greeting;
  ASSERT_EQ(greeter->Greet(greeting.Out()), S_OK);
  EXPECT_EQ(greeting.Utf8(), "Здравствуйте");
}

TEST_F(Activation, AModuleAnotherUserCouldWriteIsNotLoaded) {
  // Each case uses its own folder holding a copy of the plugin; a case whose Apply returns false
  // is skipped. RegisterInprocServer points the class at that copy, and activation must refuse it
  // with a message naming the folder.
  for (const UntrustedCase& c : kUntrustedCases) {
    SCOPED_TRACE(c.description);
    pyravex::testkit::TempFolder modules;
    const auto module = modules / "greeter.so";
    std::filesystem::copy_file(GOOD_PLUGIN, module);
    if (!c.Apply(module))
      continue;
    com::RegisterInprocServer(CLSID_TestGreeter, {module, "Both", "TestGreeter"});
    com::ComPtr<ITestGreeter> greeter;
    EXPECT_EQ(Create(CLSID_TestGreeter, greeter), E_ACCESSDENIED);
    const std::string why = com::LastActivationError();
    EXPECT_NE(why.find(modules.Path().string()), std::string::npos) << why;
  }
}

// Unregistering removes the class and its listing under the category, while the category's
// description remains.
TEST_F(Activation, UnregisteringRemovesTheClassAndItsMarkButKeepsTheCategory) {
  ASSERT_EQ(CallEntryPoint(GOOD_PLUGIN, "DllRegisterServer"), S_OK);
  ASSERT_EQ(CallEntryPoint(GOOD_PLUGIN, "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(CategoryListsGreeter());
  EXPECT_FALSE(com::FindInprocServer(CLSID_TestGreeter));
  EXPECT_EQ(com::CategoryDescription(CATID_TestGreeters, 0x409), "Test greeters");

  com::ComPtr<ITestGreeter> greeter;
  EXPECT_EQ(Create(CLSID_TestGreeter, greeter), REGDB_E_CLASSNOTREG);
  EXPECT_NE(com::LastActivationError().find("not registered"), std::string::npos);
}

TEST_F(Activation, ModuleWithoutEntryPointIsReportedAsSuch) {
  // This module registers itself fine; only activation fails, with CO_E_ERRORINDLL, a message
  // naming DllGetClassObject, and no object.
  ASSERT_EQ(CallEntryPoint(NOENTRY_PLUGIN, "DllRegisterServer"), S_OK);
  com::ComPtr<ITestGreeter> greeter;
  EXPECT_EQ(Create(CLSID_TestGreeter, greeter), CO_E_ERRORINDLL);
  EXPECT_NE(com::LastActivationError().find("DllGetClassObject"), std::string::npos)
      << com::LastActivationError();
  EXPECT_FALSE(greeter);
}

TEST_F(Activation, MissingModuleFileIsReportedWithTheLoadersMessage) {
  // Registers a path in the fixture's folder_ where no file exists.
  com::RegisterInprocServer(CLSID_TestGreeter, {folder_ / "gone.so", "Both", "TestGreeter"});
  com::ComPtr<ITestGreeter> greeter;
  EXPECT_EQ(Create(CLSID_TestGreeter, greeter), CO_E_DLLNOTFOUND);
  EXPECT_NE(com::LastActivationError().find("gone.so"), std::string::npos);
}

// A class of the process itself, such as the host's list sorter.
class LocalGreeter : public com::ComObject<ITestGreeter> {
 public:
  HRESULT STDMETHODCALLTYPE Greet(BSTR* greeting) override {
    *greeting = com::Utf8ToBstr("local");
    return S_OK;
  }
};

TEST_F(Activation, InProcessClassIsFoundFirstUntilRevoked) {
  ASSERT_EQ(CallEntryPoint(GOOD_PLUGIN, "DllRegisterServer"), S_OK);
  auto factory = com::MakeClassFactory<LocalGreeter>();
  DWORD cookie = 0;
  // While registered, this class object answers for the CLSID ahead of the registry entry; the
  // cookie identifies the registration to revoke.
  ASSERT_EQ(CoRegisterClassObject(CLSID_TestGreeter, factory->Identity(), CLSCTX_INPROC_SERVER,
                                  REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  com::ComPtr<ITestGreeter> greeter;
  ASSERT_EQ(Create(CLSID_TestGreeter, greeter), S_OK);
  com::Bstr greeting;
  greeter->Greet(greeting.Out());
  EXPECT_EQ(greeting.Utf8(), "local");

  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  // A cookie works only once; after revoking it, activation falls back to the registered plugin
  // and its greeting.
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
  ASSERT_EQ(Create(CLSID_TestGreeter, greeter), S_OK);
  greeter->Greet(greeting.Out());
  EXPECT_EQ(greeting.Utf8(), "Здравствуйте");
}

TEST_F(Activation, UnusedModuleIsUnloadedOnlyOnceItsObjectsAreGone) {
  ASSERT_EQ(CallEntryPoint(GOOD_PLUGIN, "DllRegisterServer"), S_OK);
  com::ComPtr<ITestGreeter> greeter;
  ASSERT_EQ(Create(CLSID_TestGreeter, greeter), S_OK);

  CoFreeUnusedLibraries();
  // RTLD_NOLOAD returns a handle only for an already loaded module and never loads it; the dlclose
  // gives back the reference that handle added.
  void* stillLoaded = ::dlopen(GOOD_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(stillLoaded, nullptr) << "a module with a live object was unloaded";
  if (stillLoaded)
    ::dlclose(stillLoaded);

  // Releasing the last object is what lets CoFreeUnusedLibraries unload the module.
  greeter.Reset();
  CoFreeUnusedLibraries();
  void* afterwards = ::dlopen(GOOD_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(afterwards, nullptr);
  if (afterwards)
    ::dlclose(afterwards);
}

}  // namespace
