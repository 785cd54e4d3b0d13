#pragma once

#include <dlfcn.h>

#include "common/com/Runtime.h"

// Calls one of a plug-in module's registration entry points by name, as `velantis-host register`
// does: CO_E_DLLNOTFOUND when the module does not load, CO_E_ERRORINDLL when it lacks the entry.
inline HRESULT CallEntryPoint(const char* module, const char* entryPoint) {
  void* handle = ::dlopen(module, RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return CO_E_DLLNOTFOUND;
  auto function = reinterpret_cast<DllRegisterServerFunction>(::dlsym(handle, entryPoint));
  const HRESULT hr = function ? function() : CO_E_ERRORINDLL;
  ::dlclose(handle);
  return hr;
}
