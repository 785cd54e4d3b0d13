#pragma once

#include "common/com/ComObject.h"
#include "common/host/Core.h"
#include "common/host/DriverInterfaces.h"
#include "driver/framework/IDriverClassWork.h"
#include "driver/framework/InterfaceList.h"
#include "driver/framework/WorkGate.h"

namespace pyravex {

// The generic device class: the host creates it by class id, gives it its number and the core,
// and has it create the driver's device instances and network relays, which it keeps in creation
// order. It routes commands for network objects to the matching relay. Host threads call it at
// any time; the two lists carry their own locks and the class adds none (the host sets the number
// and the core before it uses the class from several threads, and clears it last). The instances'
// work on threads of their own enters through IDriverClassWork, so that Clear waits for it.
class TDriverClass : public com::ComObject<IBCustomDeviceClass, IDriverClassWork> {
 public:
  // 3: creates an object of InstanceClassId, lists it, then initialises it with this class. An
  // object that is not a device instance fails the call but stays listed.
  HRESULT STDMETHODCALLTYPE CreateInstance(LONG driverId, LONG station,
                                           IUnknown** instance) override;
  HRESULT STDMETHODCALLTYPE Reserved4() override { return S_OK; }
  // 5: refuses the instances' work from then on, waits for the work in flight, then releases the
  // core and every listed instance and relay.
  HRESULT STDMETHODCALLTYPE Clear() override;
  HRESULT STDMETHODCALLTYPE GetCore(IUnknown** core) override;
  // 7: fails with E_NOINTERFACE, keeping the old core, when `core` is not an IBCore.
  HRESULT STDMETHODCALLTYPE SetCore(IUnknown* core) override;
  HRESULT STDMETHODCALLTYPE ReceiveNetString(BSTR, LONG) override { return S_OK; }
  // 9: hands the command to every relay whose driver id and station match the node's position 7
  // and 17; Handled is written only by a matching relay (the last one wins). An object
  // the tree does not know is no error and leaves Handled alone.
  HRESULT STDMETHODCALLTYPE RouteCommand(LONG objectId, LONG flag, LONG code, LONG arg4, LONG arg5,
                                         BSTR origin, VARIANT_BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE GetClassNumber(LONG* number) override;
  HRESULT STDMETHODCALLTYPE SetClassNumber(LONG number) override;
  HRESULT STDMETHODCALLTYPE Reserved12(LONG) override { return S_OK; }
  // 13: creates an object of NetDriverClassId; it must be a relay, then it is listed and
  // initialised with this class.
  HRESULT STDMETHODCALLTYPE CreateNetDriver(LONG driverId, LONG station,
                                            IUnknown** netDriver) override;
  // 14: finishes and unlists the first relay with that pair; no match is no error.
  HRESULT STDMETHODCALLTYPE DestroyNetDriver(LONG driverId, LONG station) override;
  HRESULT STDMETHODCALLTYPE Reserved15(LONG, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetName(LONG, LONG, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE Reserved17() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved18() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved19(LONG, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved20(LONG, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved21(BSTR* text) override;
  HRESULT STDMETHODCALLTYPE IsOPSClass(VARIANT_BOOL* isOps) override;
  HRESULT STDMETHODCALLTYPE GetOPSNumber(LONG* number) override;
  HRESULT STDMETHODCALLTYPE RefreshRegistry(LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved25(LONG, LONG) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE BeginWork() override;
  HRESULT STDMETHODCALLTYPE EndWork() override;

 protected:
  // The core as set by SetCore; throws when there is none.
  com::ComPtr<IBCore> RequireCore() const;

  LONG ClassNumber = 0;
  com::ComPtr<IBCore> Core;  // empty until SetCore, again after Clear
  InterfaceList<IUnknown> Instances;
  InterfaceList<IBNetDriver> NetDrivers;
  CLSID InstanceClassId = GUID_NULL;
  CLSID NetDriverClassId = GUID_NULL;

 private:
  WorkGate instancesWork_;
};

}  // namespace pyravex
