/*
 * Implements in-process COM activation from three pieces: per-thread initialisation counts, a
 * process-wide table of class objects by cookie, and a cache of dlopen'd modules by path, the last
 * two behind one mutex. CoGetClassObject tries the built-in categories manager, then the table,
 * then the registration store. For a stored class it loads the named module and calls its
 * DllGetClassObject. CoCreateInstance asks that class object for IClassFactory. Each failure
 * records a reason in a thread-local string that LastActivationError returns.
 */
#include "common/com/Runtime.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "common/com/Categories.h"
#include "common/com/ComPtr.h"
#include "common/com/Registration.h"
#include "common/posix/TrustedPath.h"

namespace {

// `initialisations` counts successful CoInitializeEx calls not yet undone. `model` only matters
// while that count is above zero.
struct ThreadApartment {
  int initialisations = 0;
  DWORD model = COINIT_MULTITHREADED;
};

thread_local ThreadApartment apartment;
thread_local std::string lastActivationError;

struct RegisteredClass {
  CLSID clsid;
  com::ComPtr<IUnknown> factory;
};

struct LoadedModule {
  void* handle = nullptr;
  DllGetClassObjectFunction getClassObject = nullptr;
  DllCanUnloadNowFunction canUnloadNow = nullptr;
};

// Process-wide class table and module cache; `mutex` guards both. Never destroyed, so that
// modules releasing objects during process exit still find it.
struct Classes {
  std::mutex mutex;
  std::map<DWORD, RegisteredClass> registered;  // by cookie
  DWORD nextCookie = 1;
  std::unordered_map<std::string, LoadedModule> modules;  // by module path
};

Classes& TheClasses() {
  static auto* classes = new Classes;
  return *classes;
}

HRESULT Fail(HRESULT hr, std::string why) {
  lastActivationError = std::move(why);
  return hr;
}

std::optional<com::ComPtr<IUnknown>> FindRegisteredFactory(REFCLSID clsid) {
  auto& classes = TheClasses();
  std::lock_guard lock(classes.mutex);
  // Linear search in cookie order. If one class id was registered twice, the lowest cookie, the
  // earliest registration, wins.
  for (const auto& [cookie, entry] : classes.registered) {
    if (entry.clsid == clsid)
      return entry.factory;
  }
  return std::nullopt;
}

// Loads (or finds loaded) the module at `path`; on failure returns an error and sets the reason.
HRESULT LoadModule(const std::string& path, LoadedModule& module) {
  auto& classes = TheClasses();
  std::lock_guard lock(classes.mutex);
  // A cached module is handed back without checking its file again.
  if (auto found = classes.modules.find(path); found != classes.modules.end()) {
    module = found->second;
    return S_OK;
  }
  // The store is trusted, but the module it names must be too: whoever can write it runs code here.
  try {
    posix::RequireTrustedFile(path, "the module");
  } catch (const posix::UntrustedPathError& error) {
    return Fail(E_ACCESSDENIED, error.what());
  }
  // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here rather than in a
  // later call. RTLD_LOCAL keeps one module's symbols from binding another's.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return Fail(CO_E_DLLNOTFOUND, "cannot load " + path + ": " + ::dlerror());
  LoadedModule loaded{
      handle, reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject")),
      reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"))};
  if (!loaded.getClassObject) {
    ::dlclose(handle);
    return Fail(CO_E_ERRORINDLL, path + " does not export DllGetClassObject");
  }
  module = classes.modules.emplace(path, loaded).first->second;
  return S_OK;
}

}  // namespace

extern "C" {

HRESULT CoInitializeEx(void*, DWORD coInit) {
  if (coInit != COINIT_MULTITHREADED && coInit != COINIT_APARTMENTTHREADED)
    return E_INVALIDARG;
  // Example: APARTMENTTHREADED on a fresh thread gives S_OK and a count of 1. The same call again
  // gives S_FALSE and 2. MULTITHREADED then gives RPC_E_CHANGED_MODE and leaves the count at 2.
  if (apartment.initialisations == 0) {
    apartment.model = coInit;
    apartment.initialisations = 1;
    return S_OK;
  }
  if (apartment.model != coInit)
    return RPC_E_CHANGED_MODE;
  ++apartment.initialisations;
  return S_FALSE;
}

void CoUninitialize() {
  // Extra calls are ignored. Once the count is back to zero, the next CoInitializeEx may pick
  // either model.
  if (apartment.initialisations > 0)
    --apartment.initialisations;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, DWORD* cookie) {
  if (!factory || !cookie)
    return E_INVALIDARG;
  auto& classes = TheClasses();
  std::lock_guard lock(classes.mutex);
  *cookie = classes.nextCookie++;
  classes.registered.emplace(*cookie, RegisteredClass{clsid, com::ComPtr<IUnknown>(factory)});
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  // Declared before the lock_guard, so it is destroyed after the mutex is released. A factory
  // whose Release calls back into this runtime therefore cannot deadlock on the non-recursive
  // mutex.
  com::ComPtr<IUnknown> released;  // released outside the lock
  auto& classes = TheClasses();
  std::lock_guard lock(classes.mutex);
  const auto found = classes.registered.find(cookie);
  if (found == classes.registered.end())
    return E_INVALIDARG;
  released = std::move(found->second.factory);
  classes.registered.erase(found);
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  // Cleared first, so a success leaves it empty.
  lastActivationError.clear();
  if (apartment.initialisations == 0)
    return Fail(CO_E_NOTINITIALIZED, "COM is not initialised on this thread");

  if (clsid == CLSID_StdComponentCategoriesMgr) {
    com::ComPtr<IUnknown> factory;
    factory.Attach(com::CategoriesManagerFactory());
    return factory->QueryInterface(iid, object);
  }
  if (auto factory = FindRegisteredFactory(clsid))
    return (*factory)->QueryInterface(iid, object);

  std::optional<com::InprocServer> server;
  try {
    server = com::FindInprocServer(clsid);
  } catch (const std::exception& error) {
    // A store that cannot be read, is malformed or is refused as untrusted reports the class as
    // not registered, with the store's message as the reason.
    return Fail(REGDB_E_CLASSNOTREG, error.what());
  }
  if (!server)
    return Fail(REGDB_E_CLASSNOTREG, "class " + com::GuidToString(clsid) + " is not registered");

  LoadedModule module;
  if (const HRESULT hr = LoadModule(server->Module.string(), module); FAILED(hr))
    return hr;
  // `module` is a copy of the cache entry taken under the lock, so the entry point runs with the
  // mutex released.
  const HRESULT hr = module.getClassObject(clsid, iid, object);
  if (FAILED(hr)) {
    return Fail(hr, server->Module.string() + " has no class object for " +
                        com::GuidToString(clsid) + ": " + com::HResultText(hr));
  }
  return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  com::ComPtr<IClassFactory> factory;
  // Any failure here has already left its reason in lastActivationError.
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IClassFactory::Iid,
                                factory.ReleaseAndGetVoidAddressOf());
  if (FAILED(hr))
    return hr;
  hr = factory->CreateInstance(outer, iid, object);
  if (FAILED(hr)) {
    return Fail(hr, "the class factory of " + com::GuidToString(clsid) +
                        " could not create the object: " + com::HResultText(hr));
  }
  return hr;
}

void CoFreeUnusedLibraries() {
  auto& classes = TheClasses();
  std::lock_guard lock(classes.mutex);
  std::erase_if(classes.modules, [](const auto& entry) {
    const LoadedModule& module = entry.second;
    // A module without DllCanUnloadNow, or whose answer is not S_OK, stays loaded. An unloaded
    // module leaves the cache, so the next activation loads it again and checks its file anew.
    if (!module.canUnloadNow || module.canUnloadNow() != S_OK)
      return false;
    ::dlclose(module.handle);
    return true;
  });
}

}  // extern "C"

namespace com {

std::string LastActivationError() {
  return lastActivationError;
}

std::vector<std::string> LoadedModules() {
  auto& classes = TheClasses();
  std::lock_guard lock(classes.mutex);
  std::vector<std::string> paths;
  for (const auto& [path, module] : classes.modules)
    paths.push_back(path);
  return paths;
}

}  // namespace com
