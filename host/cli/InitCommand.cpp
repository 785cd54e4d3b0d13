/*
 * Adds the `init` subcommand, which creates a new host database holding the root and one driver
 * node, then prints what it made; of the contents, only the driver node's name is taken from the
 * command line.
 */
#include <iostream>
#include <memory>

#include "host/cli/Commands.h"
#include "host/storage/NewDatabase.h"

namespace host::cli {

namespace {

struct InitOptions {
  std::string database;
  storage::NewDatabase contents;
};

void RunInit(const InitOptions& options) {
  // The printed driver type is the one held in `contents`, since no option changes it.
  storage::CreateNewDatabase(options.database, options.contents);
  std::cout << "created " << options.database << ": root 0 and one driver node of driver type "
            << options.contents.driverType << '\n';
}

}  // namespace

void AddInitCommand(CLI::App& app) {
  auto options = std::make_shared<InitOptions>();
  auto* command = app.add_subcommand(
      "init",
      "Creates a host database holding the root (id 0) and one driver node of driver type " +
          std::to_string(storage::kDefaultDriverType) +
          " with nothing below it. Never overwrites an existing file.");
  command->add_option("--db", options->database, "the database file to create")->required();
  // The help shows the name NewDatabase starts with as the default.
  command->add_option("--name", options->contents.driverName, "the driver node's name")
      ->capture_default_str();
  command->callback([options] { RunInit(*options); });
}

}  // namespace host::cli
