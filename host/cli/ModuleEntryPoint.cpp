#include "host/cli/ModuleEntryPoint.h"

#include <dlfcn.h>

#include <filesystem>

#include "common/com/RegistrationStore.h"
#include "common/com/Runtime.h"
#include "host/cli/Commands.h"

namespace host::cli {

void CallRegistrationEntryPoint(const std::string& path, const char* entryPoint) {
  std::error_code error;
  // The module registers the path it was loaded from: make it absolute.
  const auto module = std::filesystem::absolute(path, error);
  if (error || !std::filesystem::is_regular_file(module, error))
    throw CommandError("module " + path + " does not exist");
  // The module can only answer that it failed: no place for the store, or a store that must not
  // be used, is told here with why.
  com::RegistrationStore::Default().RequireTrusted();
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    throw CommandError(std::string("cannot load ") + module.string() + ": " + ::dlerror());
  const auto function = reinterpret_cast<DllRegisterServerFunction>(::dlsym(handle, entryPoint));
  if (!function)
    throw CommandError(module.string() + " does not export " + entryPoint);
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const HRESULT hr = function();
  if (SUCCEEDED(initialised))
    CoUninitialize();
  if (FAILED(hr))
    throw CommandError(std::string(entryPoint) + " of " + module.string() +
                       " failed: " + com::HResultText(hr));
}

}  // namespace host::cli
