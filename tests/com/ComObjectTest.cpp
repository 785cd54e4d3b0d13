/*
 * Tests the shared COM object base through a small driver-info class. They cover which interface
 * ids QueryInterface answers, one identity behind every interface, destruction on the last release
 * with the module's live count following, and CopyTo adding a reference. The destruction counter
 * is shared by all tests, so the lifetime test resets it first.
 */
#include "common/com/ComObject.h"

#include <gtest/gtest.h>

#include "common/host/DriverInterfaces.h"

namespace {

// Counts destructions so tests can see when the last reference went.
int destroyed = 0;

// Implements only IBDriverInfo2. Its getters succeed without writing anything, except
// GetDriverNumber, which gives 268 for the identity test to read back.
class Info : public com::ComObject<IBDriverInfo2> {
 public:
  ~Info() override { ++destroyed; }
  HRESULT STDMETHODCALLTYPE GetVersion(BSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUpdateVersions(BSTR, VARIANT*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetScriptForVersion(BSTR, VARIANT*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDriverNumber(LONG* number) override {
    *number = 268;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDriverClassId(CLSID*) override { return S_OK; }
};

// Adds IBCustomOPSDevice to Info's interfaces, so an OpsInfo answers for it where a plain Info
// does not.
class OpsInfo : public com::ComExtends<Info, IBCustomOPSDevice> {};

TEST(ComObject, AnswersForTheInterfaceAndEveryInterfaceItExtends) {
  auto info = com::MakeCom<Info>();
  EXPECT_TRUE(info.As<IBDriverInfo2>());
  EXPECT_TRUE(info.As<IBDriverInfo>());
  EXPECT_FALSE(info.As<IBCustomOPSDevice>());
  // A non-null sentinel shows that a refused query clears the out pointer instead of leaving it as
  // it was.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(info->QueryInterface(IBCustomDeviceClass::Iid, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(info->QueryInterface(IUnknown::Iid, nullptr), E_POINTER);
}

TEST(ComObject, IdentityIsTheSameThroughEveryInterface) {
  auto info = com::MakeCom<OpsInfo>();
  auto throughMarker = info.As<IBCustomOPSDevice>();
  ASSERT_TRUE(throughMarker);
  // The IUnknown pointers reached through two different interfaces must compare equal.
  EXPECT_EQ(info.As<IUnknown>().Get(), throughMarker.As<IUnknown>().Get());
  LONG number = 0;
  EXPECT_EQ(throughMarker.As<IBDriverInfo2>()->GetDriverNumber(&number), S_OK);
  EXPECT_EQ(number, 268);
}

TEST(ComObject, LastReleaseDestroysAndModuleCountFollowsLiveObjects) {
  destroyed = 0;
  const long before = com::ModuleObjectCount();
  {
    auto info = com::MakeCom<Info>();
    auto second = info.As<IBDriverInfo>();
    EXPECT_EQ(com::ModuleObjectCount(), before + 1);
    // The second pointer still holds a reference, so dropping the first must not destroy the
    // object.
    info.Reset();
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(com::ModuleObjectCount(), before);
}

TEST(ComPtr, CopyToHandsOutAnAddedReference) {
  auto info = com::MakeCom<Info>();
  IBDriverInfo2* raw = nullptr;
  ASSERT_EQ(info.CopyTo(&raw), S_OK);
  // Release returns the count left. 1 is info's own reference, so CopyTo added exactly one.
  EXPECT_EQ(raw->Release(), 1u);
  EXPECT_EQ(info.CopyTo(static_cast<IBDriverInfo2**>(nullptr)), E_POINTER);
}

}  // namespace
