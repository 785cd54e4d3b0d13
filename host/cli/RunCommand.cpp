#include <iostream>
#include <memory>

#include "host/cli/Commands.h"
#include "host/run/HostRun.h"

namespace host::cli {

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
  command->callback([options] { run::RunHost(*options, std::cout, std::cerr); });
}

}  // namespace host::cli
