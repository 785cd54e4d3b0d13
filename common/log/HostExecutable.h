#pragma once

#include <string>

// The executable of the process that hosts this module (the host program, not a plug-in): the
// diagnostic log lives beside it and is named after it.
namespace logging {

// The folder holding the executable, without a trailing separator. Empty when it cannot be told.
const std::string& HostExecutableFolder();

// The executable's file name without its extension ("velantis-host", "Config" for "Config.bin").
const std::string& HostExecutableStem();

}  // namespace logging
