/*
 * Tests the base device instance TDriverInst and its subclass TOPSDevice: the defaults a fresh
 * instance answers, what InitInstance keeps, and which interfaces each object exposes. ProbeInst
 * brings the protected ClassNumber field into view so that a test can check InitInstance copied
 * the number from the device class it was given. MakeDeviceClass builds a TDriverClass with a
 * chosen number and hands it over through IBCustomDeviceClass, the form InitInstance takes.
 */
#include "driver/framework/TDriverInst.h"

#include <gtest/gtest.h>

#include "common/com/Bstr.h"
#include "driver/framework/TDriverClass.h"
#include "driver/framework/TOPSDevice.h"

namespace pyravex {
namespace {

// Lets the tests read what the base keeps.
class ProbeInst : public TOPSDevice {
 public:
  using TDriverInst::ClassNumber;
};

com::ComPtr<IBCustomDeviceClass> MakeDeviceClass(LONG number) {
  com::ComPtr<TDriverClass> deviceClass = com::MakeCom<TDriverClass>();
  EXPECT_EQ(deviceClass->SetClassNumber(number), S_OK);
  return deviceClass;
}

TEST(TDriverInstTest, FreshInstanceAnswersTheDefaults) {
  const com::ComPtr<TDriverInst> instance = com::MakeCom<TDriverInst>();
  VARIANT_BOOL flag = VARIANT_FALSE;
  // By default ExecuteCommand reports true through its last argument, and Reserved7 and Reserved8
  // do the same.
  EXPECT_EQ(instance->ExecuteCommand(1, 0, 4, 0, 0, nullptr, &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  flag = VARIANT_FALSE;
  EXPECT_EQ(instance->Reserved7(1, 2, &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  flag = VARIANT_FALSE;
  EXPECT_EQ(instance->Reserved8(1, 2, &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  BYTE byte = 1;
  EXPECT_EQ(instance->Reserved9(1, &byte), S_OK);
  EXPECT_EQ(byte, 0);
  com::Bstr name;
  EXPECT_EQ(instance->GetName(name.Out()), S_OK);
  EXPECT_EQ(name.Utf8(), "");
  com::ComPtr<IBCustomDeviceClass> deviceClass;
  // Before InitInstance there is no device class, so the returned pointer stays null.
  EXPECT_EQ(instance->GetDeviceClass(deviceClass.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_FALSE(deviceClass);

  // The positions without meaning of their own, and the lifecycle defaults, succeed.
  EXPECT_EQ(instance->Start(), S_OK);
  EXPECT_EQ(instance->Stop(), S_OK);
  EXPECT_EQ(instance->SetRegistryHandle(5), S_OK);
  EXPECT_EQ(instance->RegistryDone(5, 1), S_OK);
  EXPECT_EQ(instance->DoneInstance(), S_OK);

  // By default the custom interface is null and the custom value is an empty VARIANT.
  EXPECT_FALSE(instance->CustomInterface());
  VARIANT value = instance->CustomValue();
  EXPECT_EQ(value.vt, VT_EMPTY);

  // Null output pointers are refused with E_POINTER.
  EXPECT_EQ(instance->ExecuteCommand(1, 0, 4, 0, 0, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(instance->GetDriverId(nullptr), E_POINTER);
}

TEST(TDriverInstTest, InitInstanceKeepsTheIdentity) {
  struct Case {
    const char* Description;
    LONG DriverId;
    LONG Station;
  };
  // The negative case uses the lowest LONG, written as -2147483647 - 1 because 2147483648 on its
  // own is not an int. It shows that the station value is stored unchanged at the edge of the
  // range.
  const Case cases[] = {
      {"positive", 7, 3},
      {"negative", -7, -2147483647 - 1},
      {"zero", 0, 0},
  };
  for (const Case& c : cases) {
    const com::ComPtr<ProbeInst> instance = com::MakeCom<ProbeInst>();
    const com::ComPtr<IBCustomDeviceClass> deviceClass = MakeDeviceClass(268);
    ASSERT_EQ(instance->InitInstance(c.DriverId, c.Station, deviceClass.Get()), S_OK);
    LONG driverId = 0;
    LONG station = 0;
    EXPECT_EQ(instance->GetDriverId(&driverId), S_OK);
    // GetParam2 reads back the second InitInstance argument, called the station here.
    EXPECT_EQ(instance->GetParam2(&station), S_OK);
    EXPECT_EQ(driverId, c.DriverId) << c.Description;
    EXPECT_EQ(station, c.Station) << c.Description;
    // ClassNumber is copied from the given device class, which was made with 268.
    EXPECT_EQ(instance->ClassNumber, 268) << c.Description;
    com::ComPtr<IBCustomDeviceClass> kept;
    EXPECT_EQ(instance->GetDeviceClass(kept.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(kept.Get(), deviceClass.Get()) << c.Description;
  }
}

TEST(TDriverInstTest, InitInstanceWithAnObjectThatIsNoDeviceClassStoresNothing) {
  const com::ComPtr<ProbeInst> instance = com::MakeCom<ProbeInst>();
  const com::ComPtr<TDriverInst> notAClass = com::MakeCom<TDriverInst>();
  // Identity gives an IUnknown that does not answer IBCustomDeviceClass. InitInstance then returns
  // E_NOINTERFACE, and the driver id stays at its initial 0 rather than taking 9.
  EXPECT_EQ(instance->InitInstance(9, 8, notAClass->Identity()), E_NOINTERFACE);
  LONG driverId = -1;
  EXPECT_EQ(instance->GetDriverId(&driverId), S_OK);
  EXPECT_EQ(driverId, 0);
}

TEST(TDriverInstTest, InitInstanceAcceptsNoClass) {
  const com::ComPtr<ProbeInst> instance = com::MakeCom<ProbeInst>();
  // A null class is allowed. The ids are kept and the class number stays 0.
  EXPECT_EQ(instance->InitInstance(9, 8, nullptr), S_OK);
  LONG driverId = 0;
  EXPECT_EQ(instance->GetDriverId(&driverId), S_OK);
  EXPECT_EQ(driverId, 9);
  EXPECT_EQ(instance->ClassNumber, 0);
}

TEST(TDriverInstTest, OnlyTheOpsDeviceAnswersTheOpsMarker) {
  const com::ComPtr<TDriverInst> plain = com::MakeCom<TDriverInst>();
  const com::ComPtr<TOPSDevice> ops = com::MakeCom<TOPSDevice>();
  com::ComPtr<IUnknown> marker;
  // The same query serves as a marker test: the plain instance refuses it, while TOPSDevice
  // answers it.
  EXPECT_EQ(plain->QueryInterface(IBCustomOPSDevice::Iid, marker.ReleaseAndGetVoidAddressOf()),
            E_NOINTERFACE);
  EXPECT_EQ(ops->QueryInterface(IBCustomOPSDevice::Iid, marker.ReleaseAndGetVoidAddressOf()), S_OK);
  EXPECT_TRUE(marker);
  // Both are device instances, and the marker leads back to the same object.
  EXPECT_TRUE(com::ComPtr<IUnknown>(plain->Identity()).As<IBCustomDeviceInst>());
  // Comparing with the static cast checks COM identity through the marker. The IBCustomDeviceInst
  // reached from the marker is the same pointer as the one on the TOPSDevice.
  EXPECT_EQ(marker.As<IBCustomDeviceInst>().Get(), static_cast<IBCustomDeviceInst*>(ops.Get()));
}

}  // namespace
}  // namespace pyravex
