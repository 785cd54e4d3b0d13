/*
 * Implements the Rubezh driver's device class: the constructor names the coclasses for instances
 * and network relays, ReceiveNetString forwards a text to each instance through IRubezhR3Int,
 * GetName returns the display name, and RefreshRegistry refreshes the host's object registry once
 * per instance.
 */
#include "driver/product/TPyravexClass.h"

#include "common/host/ComMethod.h"
#include "driver/product/DriverIdentity.h"

namespace pyravex {

TPyravexClass::TPyravexClass() {
  InstanceClassId = CLSID_RubezhR3Int;
  NetDriverClassId = CLSID_RubezhR3Net;
}

HRESULT TPyravexClass::ReceiveNetString(BSTR text, LONG id) {
  return host::ComMethod([&] {
    for (const auto& instance : Instances.Snapshot()) {
      auto rubezh = instance.As<IRubezhR3Int>();
      if (!rubezh)
        throw host::HostCallError(E_NOINTERFACE, "IRubezhR3Int");
      host::CheckHost(rubezh->ReceiveNetString(text, id), "IRubezhR3Int.ReceiveNetString");
    }
  });
}

HRESULT TPyravexClass::GetName(LONG, LONG, BSTR* name) {
  // A null out pointer gets E_POINTER before anything is written.
  if (!name)
    return E_POINTER;
  *name = com::Utf8ToBstr(kDriverDisplayName);
  return S_OK;
}

HRESULT TPyravexClass::RefreshRegistry(LONG) {
  return host::ComMethod([&] {
    const std::size_t instances = Instances.Count();
    // With no instances the registry is never fetched and the call succeeds with nothing done.
    for (std::size_t i = 0; i < instances; ++i) {
      com::ComPtr<IBObjectRegistry> registry;
      host::CheckHost(RequireCore()->GetObjectRegistry(registry.ReleaseAndGetAddressOf()),
                      "IBCore.GetObjectRegistry");
      host::CheckHost(registry->Refresh(kObjectRegistryKind), "IBObjectRegistry.Refresh");
    }
  });
}

}  // namespace pyravex
