#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "host/cli/Commands.h"
#include "host/run/HostRun.h"

namespace host::cli {

namespace {

// Ends the process at once, without static destructors: after a run in which a module stayed
// loaded (or that could not start), that module may still have threads of its own, and destroying
// its statics and the runtime's beside them would race them. The drivers are stopped, the journal
// is on disk and the output is written by then.
[[noreturn]] void EndProcess(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

// Returns, and the program ends normally, when every module was unloaded after the run.
void Run(const run::RunOptions& options) {
  bool everyModuleUnloaded = false;
  try {
    everyModuleUnloaded = run::RunHost(options, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "velantis-host: " << error.what() << std::endl;
    EndProcess(1);
  }
  if (!everyModuleUnloaded)
    EndProcess(0);
}

}  // namespace

void AddRunCommand(CLI::App& app) {
  auto options = std::make_shared<run::RunOptions>();
  auto* command = app.add_subcommand(
      "run",
      "Runs every driver registered in the drivers' category on the database, as the platform's "
      "server does: one device instance per driver node, network relays for the nodes of other "
      "stations. Shows state changes and events as they happen; stops cleanly on Ctrl-C, SIGTERM "
      "or the end of --for. `velantis-host command` reaches the running host through the socket "
      "<database>.sock.");
  command->add_option("--db", options->database, "the host database")->required();
  command->add_option("--for", options->seconds, "stop after this many seconds")
      ->check(CLI::PositiveNumber);
  command
      ->add_option("--station", options->station,
                   "this host's station number: it runs the driver nodes of this station and "
                   "relays commands for nodes of other stations")
      ->capture_default_str();
  command->callback([options] { Run(*options); });
}

}  // namespace host::cli
