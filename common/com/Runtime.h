#pragma once

#include <string>
#include <vector>

#include "common/com/Export.h"
#include "common/com/Guid.h"
#include "common/com/HResult.h"
#include "common/com/Types.h"
#include "common/com/Unknown.h"

// The COM library calls this system makes, with the SDK's names and meanings.

enum : DWORD {
  COINIT_MULTITHREADED = 0x0,
  COINIT_APARTMENTTHREADED = 0x2,
};

enum : DWORD {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_ALL = 0x17,
};

enum : DWORD {
  REGCLS_SINGLEUSE = 0,
  REGCLS_MULTIPLEUSE = 1,
};

// The entry points a plug-in module exports.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();

extern "C" {
// Per-thread initialisation: the first call on a thread returns S_OK, later ones S_FALSE, a call
// asking for the other threading model RPC_E_CHANGED_MODE. Every successful call is matched by
// one CoUninitialize.
COM_API HRESULT CoInitializeEx(void* reserved, DWORD coInit);
COM_API void CoUninitialize();

// Makes a class object of this process available by class id until revoked; it is found before
// anything registered in the store. Holds a reference to `factory`.
COM_API HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags,
                                      DWORD* cookie);
COM_API HRESULT CoRevokeClassObject(DWORD cookie);

// Class id -> in-process table, else registration store -> dlopen -> DllGetClassObject. The
// calling thread must have initialised COM. A module file that another user could write (or whose
// folder they could) is not loaded: E_ACCESSDENIED. A loaded module stays loaded until
// CoFreeUnusedLibraries finds it unused.
COM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid,
                                 void** object);
COM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                                 void** object);
// Unloads every loaded module whose DllCanUnloadNow answers S_OK.
COM_API void CoFreeUnusedLibraries();
}

namespace com {

// Initialises COM on the calling thread for its lifetime, and uninitialises it only when the
// initialisation succeeded (a thread already initialised in the other model keeps its own).
class ScopedCoInitialize {
 public:
  explicit ScopedCoInitialize(DWORD model = COINIT_APARTMENTTHREADED)
      : result_(CoInitializeEx(nullptr, model)) {}
  ScopedCoInitialize(const ScopedCoInitialize&) = delete;
  ScopedCoInitialize& operator=(const ScopedCoInitialize&) = delete;
  ~ScopedCoInitialize() {
    if (SUCCEEDED(result_))
      CoUninitialize();
  }

  HRESULT Result() const { return result_; }

 private:
  HRESULT result_;
};

// Why the last CoGetClassObject or CoCreateInstance of this thread failed, in words (the
// unregistered class, dlopen's message, the missing entry point); empty after a success.
COM_API std::string LastActivationError();

// The paths of the modules loaded and not unloaded since, in no particular order.
COM_API std::vector<std::string> LoadedModules();

}  // namespace com
