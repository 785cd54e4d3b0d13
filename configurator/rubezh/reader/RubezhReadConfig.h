#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "configurator/rubezh/reader/RubezhConfig.h"

// Reading a FireSec configuration file (*.fsc, an XML document with the root "config") into
// device and zone records with their parameter documents. Used by the configurator's import and
// the FireSec simulator. Reentrant: each call works on its own lists.
namespace rubezh {

// Reads the file. The top-level device records are appended to `devices` and the zone records to
// `zones`, both sorted by address at every level; `fileText` receives the document serialised
// again as UTF-8 text under the file's own declaration. Returns false when the file cannot be
// read or is not a valid configuration, and then puts the reason into `*error` when given (the
// reader writes no log itself; the caller knows where its diagnostics go). Records appended before
// a failure stay in the lists, and no zone then refers to a device record that is not in them.
// Never throws.
bool LoadConfigFile(const std::filesystem::path& fileName, RubezhConfigList& devices,
                    RubezhConfigList& zones, std::string& fileText, std::string* error = nullptr);

// The same for the file's bytes already in memory.
bool LoadConfigData(std::string_view bytes, RubezhConfigList& devices, RubezhConfigList& zones,
                    std::string& fileText, std::string* error = nullptr);

}  // namespace rubezh
