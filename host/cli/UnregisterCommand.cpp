/*
 * Adds the unregister command, which takes a plug-in module path, calls that module's
 * DllUnregisterServer entry point and then prints that the module was unregistered.
 */
#include <iostream>
#include <memory>

#include "host/cli/Commands.h"
#include "host/cli/ModuleEntryPoint.h"

namespace host::cli {

void AddUnregisterCommand(CLI::App& app) {
  // Shared between the option binding and the callback, both used after this function returns.
  auto module = std::make_shared<std::string>();
  auto* command = app.add_subcommand(
      "unregister",
      "Unregisters a plug-in module: loads it and calls its DllUnregisterServer, which removes "
      "its entries from the registration store ($VELANTIS_REGISTRY).");
  command->add_option("plugin", *module, "the plug-in module (.so)")->required();
  command->callback([module] {
    CallRegistrationEntryPoint(*module, "DllUnregisterServer");
    std::cout << "unregistered " << *module << '\n';
  });
}

}  // namespace host::cli
