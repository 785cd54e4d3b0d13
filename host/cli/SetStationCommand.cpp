/*
 * Implements the set-station command. It refuses to run while a host runs on the database. It then
 * sets the station of the given node and, recursively, of every node below it through the core.
 * Finally it stores that node's subtree and prints how many nodes changed.
 */
#include <iostream>
#include <memory>

#include "common/host/HostNodes.h"
#include "host/cli/Commands.h"
#include "host/cli/TreeEdit.h"

namespace host::cli {

namespace {

struct SetStationOptions {
  std::string database;
  LONG node = 0;
  LONG station = 0;
};

// Sets the station of `node` and of every node below it; gives how many nodes that is.
int SetStationBelow(core::HostCore& core, IBSubDevice& node, LONG station) {
  core.SetStation(NodeId(node), station);
  // Counts this node, then adds each child's own count: a node with two children, each with one
  // child of its own, gives 1 + 2 + 2 = 5.
  int count = 1;
  for (const auto& child : NodeChildren(node))
    count += SetStationBelow(core, *child.Get(), station);
  return count;
}

void RunSetStation(const SetStationOptions& options) {
  TreeEdit edit = TreeEdit::OpenIdle(options.database, "changing its tree");
  const auto node = edit.Node(options.node);
  const int changed = SetStationBelow(edit.Core(), *node.Get(), options.station);
  edit.Store(*node.Get());
  std::cout << "node " << options.node << " and the nodes below it (" << changed
            << " in all): station " << options.station << '\n';
}

}  // namespace

void AddSetStationCommand(CLI::App& app) {
  // Shared so that the option bindings and the callback reach the same options after this function
  // has returned.
  auto options = std::make_shared<SetStationOptions>();
  auto* command = app.add_subcommand(
      "set-station",
      "Sets the station number (the relay target of its commands) of a node and of every node "
      "below it, as new nodes take their parent's, and stores the driver subtree. A host runs the "
      "driver nodes of its own station and relays commands for nodes of other stations.");
  command->add_option("--db", options->database, "the host database")->required();
  command->add_option("--node", options->node, "the node's id")->required();
  command->add_option("--station", options->station, "the station number")->required();
  command->callback([options] { RunSetStation(*options); });
}

}  // namespace host::cli
