#include "driver/framework/TNetDriver.h"

#include "common/host/ComMethod.h"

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
    if (FAILED(hr))
      return hr;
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
  if (!driverId)
    return E_POINTER;
  *driverId = DriverId;
  return S_OK;
}

HRESULT TNetDriver::GetParam2(LONG* station) {
  if (!station)
    return E_POINTER;
  *station = Station;
  return S_OK;
}

HRESULT TNetDriver::ExecuteCommand(LONG, LONG, LONG, LONG, LONG, BSTR, VARIANT_BOOL* handled) {
  if (!handled)
    return E_POINTER;
  *handled = VARIANT_TRUE;
  return S_OK;
}

HRESULT TNetDriver::GetDeviceClass(IBCustomDeviceClass** deviceClass) {
  return DeviceClass.CopyTo(deviceClass);
}

}  // namespace pyravex
