#pragma once

#include "common/com/ComObject.h"
#include "common/host/DriverInterfaces.h"

namespace pyravex {

// Base of the driver's network relay objects: holds the identity the device class gives at
// creation and answers the relay interface with harmless defaults. A driver's relay overrides
// ExecuteCommand. Created, driven and destroyed by the device class on host threads.
class TNetDriver : public com::ComObject<IBNetDriver> {
 public:
  // Stores both integers first, so they are kept even when `deviceClass` is not a device class
  // (then E_NOINTERFACE). A null `deviceClass` leaves DeviceClass empty and ClassNumber 0.
  HRESULT STDMETHODCALLTYPE InitInstance(LONG driverId, LONG station,
                                         IUnknown* deviceClass) override;
  // Releases DeviceClass; harmless when repeated.
  HRESULT STDMETHODCALLTYPE DoneInstance() override;
  HRESULT STDMETHODCALLTYPE GetDriverId(LONG* driverId) override;
  HRESULT STDMETHODCALLTYPE GetParam2(LONG* station) override;
  // Default: Handled := true.
  HRESULT STDMETHODCALLTYPE ExecuteCommand(LONG objectId, LONG flag, LONG code, LONG arg4,
                                           LONG arg5, BSTR origin, VARIANT_BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE GetDeviceClass(IBCustomDeviceClass** deviceClass) override;
  HRESULT STDMETHODCALLTYPE Reserved9(LONG, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved10(LONG, LONG) override { return S_OK; }

 protected:
  LONG DriverId = 0;
  LONG Station = 0;  // the station the relay serves (the nodes' position 17); GetParam2 answers it
  com::ComPtr<IBCustomDeviceClass> DeviceClass;  // the creating class; released by DoneInstance
  LONG ClassNumber = 0;
};

}  // namespace pyravex
