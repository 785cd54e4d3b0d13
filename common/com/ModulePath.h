#pragma once

#include <dlfcn.h>

#include <filesystem>

namespace com {

// The file of the module (executable or shared library) that this call is compiled into. The
// function is inline with hidden visibility, so each module has its own copy and dladdr names
// that module. A plug-in uses it to register itself and to find the files beside it.
inline std::filesystem::path ThisModulePath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&ThisModulePath), &info) == 0 || !info.dli_fname)
    return {};
  return std::filesystem::absolute(info.dli_fname).lexically_normal();
}

}  // namespace com
