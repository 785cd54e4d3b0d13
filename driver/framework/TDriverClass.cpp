/*
 * Implements the framework's device class: it creates instances and network relays by class id,
 * keeps them in lock-guarded lists, holds the host core and routes commands to the relays. Each
 * instance is initialised with the class's own identity, through which it reaches
 * IDriverClassWork; BeginWork and EndWork count that work in `instancesWork_`, and Clear first
 * closes it and waits for it before dropping the core and the lists. SetCore must come before
 * RouteCommand, which otherwise fails with E_UNEXPECTED.
 */
#include "driver/framework/TDriverClass.h"

#include <stdexcept>

#include "common/com/Runtime.h"
#include "common/host/ComMethod.h"
#include "driver/framework/OutValue.h"

namespace pyravex {

namespace {

// In-process creation; a failing HRESULT is thrown with the class id in its message.
com::ComPtr<IUnknown> CreateByClassId(REFCLSID clsid) {
  com::ComPtr<IUnknown> object;
  host::CheckHost(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::Iid,
                                   object.ReleaseAndGetVoidAddressOf()),
                  "CoCreateInstance(" + com::GuidToString(clsid) + ")");
  return object;
}

// Queries `object` for `I`; a missing interface fails with E_NOINTERFACE.
template <class I>
com::ComPtr<I> Require(const com::ComPtr<IUnknown>& object, const char* what) {
  com::ComPtr<I> result = object.As<I>();
  if (!result)
    throw host::HostCallError(E_NOINTERFACE, what);
  return result;
}

}  // namespace

com::ComPtr<IBCore> TDriverClass::RequireCore() const {
  if (!Core)
    throw host::HostCallError(E_UNEXPECTED, "the device class has no core");
  return Core;
}

HRESULT TDriverClass::CreateInstance(LONG driverId, LONG station, IUnknown** instance) {
  return host::ComMethod([&] {
    if (!instance)
      return E_POINTER;
    *instance = nullptr;
    com::ComPtr<IUnknown> created = CreateByClassId(InstanceClassId);
    Instances.Add(created);
    auto deviceInstance = Require<IBCustomDeviceInst>(created, "IBCustomDeviceInst");
    // Identity() is what ClassWork::Begin later queries for IDriverClassWork.
    host::CheckHost(deviceInstance->InitInstance(driverId, station, Identity()),
                    "IBCustomDeviceInst.InitInstance");
    return created.CopyTo(instance);
  });
}

HRESULT TDriverClass::Clear() {
  // After this, BeginWork answers S_FALSE and no running work remains, so no instance thread still
  // uses Core when it is reset.
  instancesWork_.CloseAndWait();
  Core.Reset();
  Instances.Clear();
  NetDrivers.Clear();
  return S_OK;
}

HRESULT TDriverClass::BeginWork() {
  return instancesWork_.Enter() ? S_OK : S_FALSE;
}

HRESULT TDriverClass::EndWork() {
  instancesWork_.Leave();
  return S_OK;
}

HRESULT TDriverClass::GetCore(IUnknown** core) {
  return Core.As<IUnknown>().CopyTo(core);
}

// A null core is E_NOINTERFACE; a failed query keeps the previous Core.
HRESULT TDriverClass::SetCore(IUnknown* core) {
  if (!core)
    return E_NOINTERFACE;
  com::ComPtr<IBCore> queried;
  const HRESULT hr = core->QueryInterface(IBCore::Iid, queried.ReleaseAndGetVoidAddressOf());
  if (FAILED(hr))
    return hr;
  Core = queried;
  return S_OK;
}

HRESULT TDriverClass::RouteCommand(LONG objectId, LONG flag, LONG code, LONG arg4, LONG arg5,
                                   BSTR origin, VARIANT_BOOL* handled) {
  return host::ComMethod([&] {
    if (!handled)
      return E_POINTER;
    com::ComPtr<IBDeviceTree> tree;
    host::CheckHost(RequireCore()->GetDeviceTree(tree.ReleaseAndGetAddressOf()),
                    "IBCore.GetDeviceTree");
    com::ComPtr<IBSubDevice> node;
    host::CheckHost(tree->GetNode(objectId, node.ReleaseAndGetAddressOf()), "IBDeviceTree.GetNode");
    // An unknown node returns S_OK with Handled as the caller passed it.
    if (!node)
      return S_OK;
    LONG nodeDriverId = 0;
    LONG nodeTarget = 0;
    host::CheckHost(node->GetDriverId(&nodeDriverId), "IBSubDevice.GetDriverId");
    host::CheckHost(node->GetRelayTarget(&nodeTarget), "IBSubDevice.GetRelayTarget");
    for (const auto& relay : NetDrivers.Snapshot()) {
      LONG relayDriverId = 0;
      LONG relayStation = 0;
      host::CheckHost(relay->GetDriverId(&relayDriverId), "IBNetDriver.GetDriverId");
      host::CheckHost(relay->GetParam2(&relayStation), "IBNetDriver.GetParam2");
      // A relay matches when its driver id equals the node's and its Param2 station equals the
      // node's relay target.
      if (relayDriverId != nodeDriverId || nodeTarget != relayStation)
        continue;
      // Each matching relay starts from the Handled so far and its answer replaces it, so the last
      // match decides; a TRubezhR3Net relay resets it to false first.
      VARIANT_BOOL relayHandled = *handled;
      host::CheckHost(
          relay->ExecuteCommand(objectId, flag, code, arg4, arg5, origin, &relayHandled),
          "IBNetDriver.ExecuteCommand");
      *handled = relayHandled;
    }
    return S_OK;
  });
}

HRESULT TDriverClass::GetClassNumber(LONG* number) {
  return ReturnValue(number, ClassNumber);
}

HRESULT TDriverClass::SetClassNumber(LONG number) {
  ClassNumber = number;
  return S_OK;
}

HRESULT TDriverClass::CreateNetDriver(LONG driverId, LONG station, IUnknown** netDriver) {
  return host::ComMethod([&] {
    if (!netDriver)
      return E_POINTER;
    *netDriver = nullptr;
    com::ComPtr<IUnknown> created = CreateByClassId(NetDriverClassId);
    // The interface is checked before the relay is listed.
    auto relay = Require<IBNetDriver>(created, "IBNetDriver");
    NetDrivers.Add(relay);
    host::CheckHost(relay->InitInstance(driverId, station, Identity()), "IBNetDriver.InitInstance");
    return created.CopyTo(netDriver);
  });
}

HRESULT TDriverClass::DestroyNetDriver(LONG driverId, LONG station) {
  return host::ComMethod([&] {
    // Only the first relay with this driver id and station is finished and removed; when none
    // matches, the result is S_OK.
    for (const auto& relay : NetDrivers.Snapshot()) {
      LONG relayDriverId = 0;
      LONG relayStation = 0;
      host::CheckHost(relay->GetDriverId(&relayDriverId), "IBNetDriver.GetDriverId");
      host::CheckHost(relay->GetParam2(&relayStation), "IBNetDriver.GetParam2");
      if (relayDriverId != driverId || relayStation != station)
        continue;
      // A failing DoneInstance throws before Remove, leaving the relay listed.
      host::CheckHost(relay->DoneInstance(), "IBNetDriver.DoneInstance");
      NetDrivers.Remove(relay);
      return;
    }
  });
}

// Fixed answers: no name, not an OPS class, number 0.
HRESULT TDriverClass::GetName(LONG, LONG, BSTR* name) {
  return ReturnValue(name, nullptr);
}

HRESULT TDriverClass::Reserved21(BSTR* text) {
  return ReturnValue(text, nullptr);
}

HRESULT TDriverClass::IsOPSClass(VARIANT_BOOL* isOps) {
  return ReturnValue(isOps, VARIANT_FALSE);
}

HRESULT TDriverClass::GetOPSNumber(LONG* number) {
  return ReturnValue(number, 0);
}

}  // namespace pyravex
