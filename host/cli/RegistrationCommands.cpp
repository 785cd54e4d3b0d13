/*
 * Adds `register` and `unregister` through one helper. Each binds a required module path and, when
 * run, calls the named self-registration entry point through CallRegistrationEntryPoint. After the
 * call returns, it prints the done word and the path. A failure of the call throws before anything
 * is printed.
 */
#include <iostream>
#include <memory>
#include <string>

#include "host/cli/Commands.h"
#include "host/cli/ModuleEntryPoint.h"

namespace host::cli {

namespace {

// A command that loads a plug-in module and calls one of its self-registration entry points.
void AddRegistrationCommand(CLI::App& app, const std::string& name, const std::string& description,
                            const char* entryPoint, const std::string& done) {
  auto module = std::make_shared<std::string>();
  auto* command = app.add_subcommand(name, description);
  command->add_option("plugin", *module, "the plug-in module (.so)")->required();
  // `done` is captured by value because the caller's string is a temporary that is gone before the
  // callback runs; `entryPoint` points to a string literal, which lives for the whole program.
  command->callback([module, entryPoint, done] {
    CallRegistrationEntryPoint(*module, entryPoint);
    std::cout << done << ' ' << *module << '\n';
  });
}

}  // namespace

void AddRegisterCommand(CLI::App& app) {
  AddRegistrationCommand(
      app, "register",
      "Registers a plug-in module: loads it and calls its DllRegisterServer, which writes the "
      "registration store ($VELANTIS_REGISTRY).",
      "DllRegisterServer", "registered");
}

void AddUnregisterCommand(CLI::App& app) {
  AddRegistrationCommand(
      app, "unregister",
      "Unregisters a plug-in module: loads it and calls its DllUnregisterServer, which removes "
      "its entries from the registration store ($VELANTIS_REGISTRY).",
      "DllUnregisterServer", "unregistered");
}

}  // namespace host::cli
