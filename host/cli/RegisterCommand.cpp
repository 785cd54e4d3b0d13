/*
 * Adds the `register` subcommand: it calls the module's DllRegisterServer and prints "registered"
 * only when CallRegistrationEntryPoint returns without throwing.
 */
#include <iostream>
#include <memory>

#include "host/cli/Commands.h"
#include "host/cli/ModuleEntryPoint.h"

namespace host::cli {

void AddRegisterCommand(CLI::App& app) {
  // Shared so the parsed path stays alive until the callback runs.
  auto module = std::make_shared<std::string>();
  auto* command = app.add_subcommand(
      "register",
      "Registers a plug-in module: loads it and calls its DllRegisterServer, which writes the "
      "registration store ($VELANTIS_REGISTRY).");
  command->add_option("plugin", *module, "the plug-in module (.so)")->required();
  command->callback([module] {
    CallRegistrationEntryPoint(*module, "DllRegisterServer");
    std::cout << "registered " << *module << '\n';
  });
}

}  // namespace host::cli
