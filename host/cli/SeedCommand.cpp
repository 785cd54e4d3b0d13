/*
 * Adds the `seed` subcommand. It parses a FireSec configuration file into device and zone lists,
 * then opens the database's tree through TreeEdit::OpenIdle. It then picks the Rubezh driver node
 * to fill and has SiteSeeder create its settings, list nodes, devices, zones and memberships.
 * Finally it stores the driver node and prints the counts and settings.
 */
#include <iostream>
#include <memory>

#include "common/host/HostNodes.h"
#include "configurator/rubezh/reader/RubezhReadConfig.h"
#include "host/cli/Commands.h"
#include "host/cli/TreeEdit.h"
#include "host/provision/SiteSeeder.h"
#include "host/storage/NewDatabase.h"

namespace host::cli {

namespace {

struct SeedOptions {
  std::string database;
  std::string file;
  // Left empty, the only driver node of the default driver type is chosen.
  std::optional<LONG> node;
  provision::ConnectionSettings settings;
};

// The driver node to provision: the one asked for, else the only one of the Rubezh driver's type.
com::ComPtr<IBSubDevice> ChooseDriverNode(IBDeviceTree& tree, const SeedOptions& options) {
  const LONG driverType = storage::kDefaultDriverType;
  if (options.node) {
    const auto node = FindDriverNode(tree, *options.node);
    // An explicit node must exist and be of the Rubezh driver type; a node id naming any other
    // node is refused rather than seeded.
    if (!node || NodeDriverType(*node.Get()) != driverType) {
      throw CommandError("node " + std::to_string(*options.node) +
                         " is not a driver node of driver type " + std::to_string(driverType));
    }
    return node;
  }
  const auto nodes = DriverNodes(tree, driverType);
  // Only an unambiguous choice is made: none or several nodes of that type ends the command,
  // asking for `--node` when there are several.
  if (nodes.size() != 1) {
    throw CommandError(nodes.empty() ? "the database has no driver node of driver type " +
                                           std::to_string(driverType)
                                     : "the database has several driver nodes of driver type " +
                                           std::to_string(driverType) + "; choose one with --node");
  }
  return nodes.front();
}

void RunSeed(const SeedOptions& options) {
  rubezh::RubezhConfigList devices;
  rubezh::RubezhConfigList zones;
  std::string fileText;
  std::string why;
  // The raw text is kept beside the parsed lists because Seed takes it too; `why` holds the
  // parser's reason on failure.
  if (!rubezh::LoadConfigFile(options.file, devices, zones, fileText, &why))
    throw CommandError(options.file + " is not a valid FireSec configuration file: " + why);
  // Opened only after the file has parsed, so a malformed file stops the command before the
  // database is opened.
  TreeEdit edit = TreeEdit::OpenIdle(options.database, "provisioning its tree");
  const auto driverNode = ChooseDriverNode(edit.Tree(), options);
  provision::SeedSummary summary;
  // Any standard exception from seeding becomes a CommandError with its own text, and nothing is
  // stored.
  try {
    summary =
        provision::SiteSeeder(*driverNode.Get()).Seed(devices, zones, fileText, options.settings);
  } catch (const std::exception& error) {
    throw CommandError(error.what());
  }
  const LONG driverId = NodeId(*driverNode.Get());
  // Reached only when Seed returned, so a failed seed never commits a partly filled node.
  edit.Store(*driverNode.Get());

  const auto& settings = options.settings;
  std::cout << "driver node " << driverId << " seeded from " << options.file << ": "
            << summary.devices << " devices, inputs and outputs below node "
            << summary.deviceListNode << ", " << summary.zones << " zones below node "
            << summary.zoneListNode << ", " << summary.memberships << " zone memberships\n"
            << "settings node " << summary.settingsNode << ": ip " << settings.ip << ", portserver "
            << settings.portServer << ", portclient " << settings.portClient << ", logging "
            << (settings.logging ? "on" : "off") << '\n';
}

}  // namespace

void AddSeedCommand(CLI::App& app) {
  auto options = std::make_shared<SeedOptions>();
  auto* command = app.add_subcommand(
      "seed",
      "Provisions a fresh Rubezh driver node from a FireSec configuration file (*.fsc) as the "
      "configurator's first import does: settings, device list and zone list nodes, devices, "
      "inputs, outputs and zones with their parameters, and zone memberships; then stores it.");
  command->add_option("--db", options->database, "the host database")->required();
  command->add_option("file", options->file, "the FireSec configuration file")
      ->required()
      ->check(CLI::ExistingFile);
  command->add_option("--node", options->node,
                      "the driver node (default: the only one of driver type " +
                          std::to_string(storage::kDefaultDriverType) + ")");
  // The help shows each setting's default from ConnectionSettings.
  command
      ->add_option("--ip", options->settings.ip,
                   "address of the computer running the FireSec integration client")
      ->capture_default_str();
  // Both ports are limited to 1–65535 by the parser before the command runs.
  command
      ->add_option("--portserver", options->settings.portServer,
                   "port of the driver's notification server")
      ->check(CLI::Range(1, 65535))
      ->capture_default_str();
  command
      ->add_option("--portclient", options->settings.portClient,
                   "port on which the FireSec integration client takes commands")
      ->check(CLI::Range(1, 65535))
      ->capture_default_str();
  // Driver exchange logging stays off unless the flag is given.
  command->add_flag("--logging", options->settings.logging, "let the driver write exchange logs");
  command->callback([options] { RunSeed(*options); });
}

}  // namespace host::cli
