/*
 * Provides the default network relay. InitInstance records the identity and DoneInstance drops the
 * class reference, while the other positions answer stored fields or true.
 */
#include "driver/framework/TNetDriver.h"

#include "common/host/ComMethod.h"
#include "driver/framework/OutValue.h"

namespace pyravex {

HRESULT TNetDriver::InitInstance(LONG driverId, LONG station, IUnknown* deviceClass) {
  return host::ComMethod([&] {
    DriverId = driverId;
    Station = station;
    if (!deviceClass)
      return S_OK;
    com::ComPtr<IBCustomDeviceClass> owner;
    const HRESULT hr =
        deviceClass->QueryInterface(IBCustomDeviceClass::Iid, owner.ReleaseAndGetVoidAddressOf());
    // The query's own failure code becomes the method's result; the two integers are already
    // stored by then.
    if (FAILED(hr))
      return hr;
    // Stored before GetClassNumber, so a failure there still leaves the class held with
    // ClassNumber unchanged.
    DeviceClass = owner;
    host::CheckHost(DeviceClass->GetClassNumber(&ClassNumber),
                    "IBCustomDeviceClass.GetClassNumber");
    return S_OK;
  });
}

HRESULT TNetDriver::DoneInstance() {
  DeviceClass.Reset();
  return S_OK;
}

HRESULT TNetDriver::GetDriverId(LONG* driverId) {
  return ReturnValue(driverId, DriverId);
}

HRESULT TNetDriver::GetParam2(LONG* station) {
  return ReturnValue(station, Station);
}

HRESULT TNetDriver::ExecuteCommand(LONG, LONG, LONG, LONG, LONG, BSTR, VARIANT_BOOL* handled) {
  return ReturnValue(handled, VARIANT_TRUE);
}

HRESULT TNetDriver::GetDeviceClass(IBCustomDeviceClass** deviceClass) {
  return DeviceClass.CopyTo(deviceClass);
}

}  // namespace pyravex
