#pragma once

#include <string>

#include "common/com/ComObject.h"
#include "common/com/Variant.h"
#include "common/host/Core.h"
#include "common/host/DriverInterfaces.h"

namespace pyravex {

// The generic device instance: one object per configured driver node. It holds the identity the
// device class gives at initialisation and answers every position of the host's instance
// interface with a harmless default; a driver derives from it (through TOPSDevice) and overrides
// what it needs.
//
// Threads: the identity fields are written only by InitInstance, which the device class calls
// before it hands the instance to the host; afterwards any thread may read them.
class TDriverInst : public com::ComObject<IBCustomDeviceInst> {
 public:
  // 3: keeps `deviceClass` as IBCustomDeviceClass (E_NOINTERFACE, nothing stored, when it is not
  // one; a null class is accepted and leaves ClassNumber 0), stores both integers and copies the
  // class's number.
  HRESULT STDMETHODCALLTYPE InitInstance(LONG driverId, LONG station,
                                         IUnknown* deviceClass) override;
  HRESULT STDMETHODCALLTYPE DoneInstance() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved5(LONG, LONG, LONG, LONG) override { return S_OK; }
  // 6: Handled := true.
  HRESULT STDMETHODCALLTYPE ExecuteCommand(LONG objectId, LONG flag, LONG code, LONG arg4,
                                           LONG arg5, BSTR origin, VARIANT_BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE Reserved7(LONG, LONG, VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE Reserved8(LONG, LONG, VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE Reserved9(LONG, BYTE* result) override;
  HRESULT STDMETHODCALLTYPE Start() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved11(LONG, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Stop() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved14() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDriverId(LONG* driverId) override;
  HRESULT STDMETHODCALLTYPE GetParam2(LONG* station) override;
  // 17: DeviceClass with an added reference (empty before initialisation).
  HRESULT STDMETHODCALLTYPE GetDeviceClass(IBCustomDeviceClass** deviceClass) override;
  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE SetRegistryHandle(LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RegistryDone(LONG, LONG) override { return S_OK; }

  // Hooks for derived drivers; the framework never calls them. One answers an interface (empty by
  // default), the other a value (unassigned by default, owning nothing).
  virtual com::ComPtr<IUnknown> CustomInterface() { return {}; }
  virtual VARIANT CustomValue();

 protected:
  // The body of InitInstance, for drivers that extend it; throws on failure.
  void InitializeIdentity(LONG driverId, LONG station, IUnknown* deviceClass);

  // The host core, taken anew from DeviceClass position 6 on every call: the instance never
  // keeps the core. Throws host::HostCallError when there is no class or it gives no core.
  com::ComPtr<IBCore> Core() const;

  std::string Name;  // display name, UTF-8; empty unless a driver sets it
  LONG DriverId = 0;
  LONG Station = 0;  // the station the host runs the instance for; GetParam2 answers it
  com::ComPtr<IBCustomDeviceClass> DeviceClass;  // the creating class; released with the instance
  LONG ClassNumber = 0;
};

}  // namespace pyravex
