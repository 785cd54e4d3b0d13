// The real driver module, loaded the way the host loads it: registered through its own entry
// point, found through the drivers' category, its classes created by class id.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/com/ComPtr.h"
#include "common/com/Registration.h"
#include "common/com/Runtime.h"
#include "common/host/Core.h"
#include "common/host/DriverInterfaces.h"
#include "common/host/PluginInterfaces.h"
#include "tests/com/EntryPoints.h"
#include "tests/com/TempRegistry.h"

namespace {

// Reads the registry each time it is called, so the same check gives true after registration and
// false after unregistration.
bool CategoryListsDriverInfo() {
  const auto classes = com::ClassesImplementingCategory(CATID_VelantisDrivers);
  return std::find(classes.begin(), classes.end(), CLSID_RubezhR3CatInfo) != classes.end();
}

// Each test starts from an empty temporary registry into which the module registers itself, so
// nothing leaks between tests.
class DriverModule : public TempRegistry {
 protected:
  void SetUp() override {
    TempRegistry::SetUp();
    // Runs after TempRegistry::SetUp so the entries land in the temporary store; a failed
    // registration ends the test here.
    ASSERT_EQ(CallEntryPoint(PYRAVEX_MODULE, "DllRegisterServer"), S_OK);
  }

  template <class I>
  com::ComPtr<I> Create(REFCLSID clsid) {
    com::ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::Iid,
                               object.ReleaseAndGetVoidAddressOf()),
              S_OK)
        << com::LastActivationError();
    return object;
  }

  // A member, so COM is initialized before SetUp and uninitialized after TearDown, in a
  // multithreaded apartment that the registered "Both" model accepts.
  com::ScopedCoInitialize com_{COINIT_MULTITHREADED};
};

// Each of the four class ids must resolve to an in-process server in the same shared library with
// the "Both" threading model; ASSERT_TRUE stops the loop at the first id with no server, and
// streams that id as a readable GUID.
TEST_F(DriverModule, RegistersItsFourClassesTypeLibraryAndCategory) {
  for (const CLSID& clsid :
       {CLSID_PyravexClass, CLSID_RubezhR3Int, CLSID_RubezhR3CatInfo, CLSID_RubezhR3Net}) {
    const auto server = com::FindInprocServer(clsid);
    ASSERT_TRUE(server) << com::GuidToString(clsid);
    EXPECT_EQ(server->ThreadingModel, "Both");
    EXPECT_EQ(server->Module.filename(), "libpyravex.so");
  }
  EXPECT_EQ(com::FindInprocServer(CLSID_RubezhR3CatInfo)->Name, "RubezhR3CatInfo");
  EXPECT_EQ(com::CategoryDescription(CATID_VelantisDrivers, 1033), "Velantis OrkamV1 Drivers info");
  EXPECT_TRUE(CategoryListsDriverInfo());
  const auto keys = com::RegistrationStore::Default().Read();
  // at() throws if the type library key or its default (empty-named) value is missing, which also
  // fails the test.
  EXPECT_EQ(keys.at("TypeLib\\" + com::GuidToString(LIBID_Pyravex) + "\\1.0").at(""),
            "Pyravex Library");
}

TEST_F(DriverModule, UnregisteringRemovesTheMarkButKeepsTheCategory) {
  // Only the classes go; the test expects the category's description to survive.
  ASSERT_EQ(CallEntryPoint(PYRAVEX_MODULE, "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(CategoryListsDriverInfo());
  EXPECT_FALSE(com::FindInprocServer(CLSID_RubezhR3CatInfo));
  EXPECT_EQ(com::CategoryDescription(CATID_VelantisDrivers, 1033), "Velantis OrkamV1 Drivers info");
}

TEST_F(DriverModule, InformationLeadsToTheDeviceClass) {
  auto info = Create<IBDriverInfo2>(CLSID_RubezhR3CatInfo);
  ASSERT_TRUE(info);
  LONG number = 0;
  CLSID classId{};
  ASSERT_EQ(info->GetDriverNumber(&number), S_OK);
  ASSERT_EQ(info->GetDriverClassId(&classId), S_OK);
  EXPECT_EQ(number, 268);

  // The class id comes from the info object, not a constant, so this checks that the info object
  // points at a creatable class.
  auto deviceClass = Create<IBCustomDeviceClass>(classId);
  ASSERT_TRUE(deviceClass);
  EXPECT_TRUE(deviceClass.As<IPyravexClass>());
  EXPECT_TRUE(deviceClass.As<IBCustomOPSClass>());
  VARIANT_BOOL isOps = VARIANT_FALSE;
  ASSERT_EQ(deviceClass->IsOPSClass(&isOps), S_OK);
  EXPECT_EQ(isOps, VARIANT_TRUE);
  com::Bstr name;
  ASSERT_EQ(deviceClass->GetName(0, 0, name.Out()), S_OK);
  EXPECT_EQ(name.Utf8(), "Драйвер ОПС \"Рубеж Прот. R3\"");
}

// Each object must also answer its own specific interface beside the generic one it was created
// through.
TEST_F(DriverModule, InstanceAndRelayAnswerTheirInterfaces) {
  auto instance = Create<IBCustomDeviceInst>(CLSID_RubezhR3Int);
  ASSERT_TRUE(instance);
  EXPECT_TRUE(instance.As<IBCustomOPSDevice>());
  EXPECT_TRUE(instance.As<IRubezhR3Int>());
  auto relay = Create<IBNetDriver>(CLSID_RubezhR3Net);
  ASSERT_TRUE(relay);
  EXPECT_TRUE(relay.As<IRubezhR3Net>());
}

}  // namespace
