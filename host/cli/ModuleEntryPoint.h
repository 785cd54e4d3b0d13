#pragma once

#include <string>

namespace host::cli {

// Loads the plug-in module at `path` and calls its self-registration entry point
// (DllRegisterServer or DllUnregisterServer) on this thread, with COM initialised, as a
// registration tool does. Throws CommandError with a clear text when the module is missing or
// cannot be loaded, lacks the entry point, or the call fails. The module stays loaded.
void CallRegistrationEntryPoint(const std::string& path, const char* entryPoint);

}  // namespace host::cli
