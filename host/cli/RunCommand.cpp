#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "host/cli/Commands.h"
#include "host/run/HostRun.h"

namespace host::cli {

namespace {

// Ends the process at once, without static destructors. After a run, a driver module may still
// have threads of its own: its notification server serves until the module unloads, and a module
// whose server holds one of its objects never unloads. Destroying the module's and the runtime's
// statics beside such threads would race them, so the host ends the way the platform's process
// does, once the drivers are stopped, the journal is on disk and the output is written.
[[noreturn]] void EndProcess(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

void Run(const run::RunOptions& options) {
  try {
    run::RunHost(options, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "velantis-host: " << error.what() << std::endl;
    EndProcess(1);
  }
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
