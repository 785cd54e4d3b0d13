#pragma once

#include <string>

#include "common/host/PluginInterfaces.h"

// The configurator's import without a window, reached as the platform's tools reach the
// configurator: by class id through the registration store (CLSID_PyratuneImport), never linked,
// so that the host stays free of the configurator and of Qt.
namespace host::configurator {

// What to import and how: the arguments of IPyratuneImport.Import.
struct ImportRequest {
  LONG driverId = 0;  // 0: the only Rubezh driver node of the tree
  std::string file;   // absolute: the import may run in another process with another folder
  LONG options = 0;   // kPyratuneImportRename, kPyratuneImportYes, kPyratuneImportDryRun

  friend bool operator==(const ImportRequest&, const ImportRequest&) = default;
};

// Creates the configurator's import object and runs the import on `core`, on the calling thread
// (which must have initialised COM). Returns the outcome (kPyratuneImport...). Throws
// std::runtime_error with a clear text when the object cannot be created (the configurator module
// is not registered or does not load) or the call itself fails.
LONG RunImport(IUnknown& core, const ImportRequest& request, IPyratuneImportReport& report);

// What an outcome means for the user, in a few words.
std::string OutcomeText(LONG outcome);

}  // namespace host::configurator
