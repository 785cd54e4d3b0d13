#pragma once

#include "common/com/ComPtr.h"
#include "common/host/HostCall.h"

namespace pyravex {

// A host service taken from `owner` through its getter `get` ("IBCore.GetEventService" names the
// call in errors). Throws host::HostCallError when the call fails or gives no service.
template <class Service, class Owner>
com::ComPtr<Service> RequireService(Owner& owner,
                                    HRESULT (STDMETHODCALLTYPE Owner::*get)(Service**),
                                    const char* call) {
  com::ComPtr<Service> service;
  host::CheckHost((owner.*get)(service.ReleaseAndGetAddressOf()), call);
  if (!service)
    throw host::HostCallError(E_POINTER, call);
  return service;
}

}  // namespace pyravex
