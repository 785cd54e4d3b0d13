/*
 * Implements the default device instance. InitializeIdentity does the work of InitInstance and
 * throws on failure, which host::ComMethod turns into an HRESULT. Every other position returns a
 * fixed answer or a stored field, and Core asks the class for the core on each call.
 */
#include "driver/framework/TDriverInst.h"

#include "common/com/Bstr.h"
#include "common/host/ComMethod.h"
#include "driver/framework/OutValue.h"

namespace pyravex {

void TDriverInst::InitializeIdentity(LONG driverId, LONG station, IUnknown* deviceClass) {
  // The query goes into a local first, so an object that is not a device class throws before any
  // field changes and the old identity stays.
  com::ComPtr<IBCustomDeviceClass> owner;
  if (deviceClass) {
    host::CheckHost(
        deviceClass->QueryInterface(IBCustomDeviceClass::Iid, owner.ReleaseAndGetVoidAddressOf()),
        "IBCustomDeviceClass");
  }
  DeviceClass = owner;
  DriverId = driverId;
  Station = station;
  // DeviceClass, DriverId and Station are already stored at this point, so a failing
  // GetClassNumber leaves them set and only ClassNumber unchanged.
  if (DeviceClass) {
    host::CheckHost(DeviceClass->GetClassNumber(&ClassNumber),
                    "IBCustomDeviceClass.GetClassNumber");
  }
}

com::ComPtr<IBCore> TDriverInst::Core() const {
  if (!DeviceClass)
    throw host::HostCallError(E_POINTER, "IBCustomDeviceInst.DeviceClass");
  com::ComPtr<IUnknown> core;
  host::CheckHost(DeviceClass->GetCore(core.ReleaseAndGetAddressOf()),
                  "IBCustomDeviceClass.GetCore");
  // A core that is not an IBCore becomes an error here rather than an empty pointer handed to
  // callers.
  com::ComPtr<IBCore> typed = core.As<IBCore>();
  if (!typed)
    throw host::HostCallError(E_NOINTERFACE, "IBCustomDeviceClass.GetCore as IBCore");
  return typed;
}

HRESULT TDriverInst::InitInstance(LONG driverId, LONG station, IUnknown* deviceClass) {
  return host::ComMethod([&] { InitializeIdentity(driverId, station, deviceClass); });
}

HRESULT TDriverInst::ExecuteCommand(LONG, LONG, LONG, LONG, LONG, BSTR, VARIANT_BOOL* handled) {
  return ReturnValue(handled, VARIANT_TRUE);
}

HRESULT TDriverInst::Reserved7(LONG, LONG, VARIANT_BOOL* result) {
  return ReturnValue(result, VARIANT_TRUE);
}

HRESULT TDriverInst::Reserved8(LONG, LONG, VARIANT_BOOL* result) {
  return ReturnValue(result, VARIANT_TRUE);
}

HRESULT TDriverInst::Reserved9(LONG, BYTE* result) {
  return ReturnValue(result, 0);
}

HRESULT TDriverInst::GetDriverId(LONG* driverId) {
  return ReturnValue(driverId, DriverId);
}

HRESULT TDriverInst::GetParam2(LONG* station) {
  return ReturnValue(station, Station);
}

HRESULT TDriverInst::GetDeviceClass(IBCustomDeviceClass** deviceClass) {
  return DeviceClass.CopyTo(deviceClass);
}

HRESULT TDriverInst::GetName(BSTR* name) {
  if (!name)
    return E_POINTER;
  return host::ComMethod([&] { *name = com::Utf8ToBstr(Name); });
}

VARIANT TDriverInst::CustomValue() {
  VARIANT value;
  // VariantInit makes it VT_EMPTY, which a caller can clear without freeing anything.
  VariantInit(&value);
  return value;
}

}  // namespace pyravex
