#include <iostream>
#include <memory>

#include "common/host/NodeList.h"
#include "host/cli/Commands.h"
#include "host/cli/HostCalls.h"
#include "host/core/HostCore.h"
#include "host/run/ControlSocket.h"

namespace host::cli {

namespace {

struct SetStationOptions {
  std::string database;
  LONG node = 0;
  LONG station = 0;
};

// Sets the station of `node` and of every node below it; gives how many nodes that is.
int SetStationBelow(core::HostCore& core, IBSubDevice& node, LONG station) {
  LONG id = 0;
  CheckCall(node.GetId(&id), "IBSubDevice.GetId");
  core.SetStation(id, station);
  com::ComPtr<IBSubDeviceList> children;
  CheckCall(node.GetChildren(children.ReleaseAndGetAddressOf()), "IBSubDevice.GetChildren");
  int count = 1;
  for (const auto& child : ListNodes(children.Get()))
    count += SetStationBelow(core, *child.Get(), station);
  return count;
}

void RunSetStation(const SetStationOptions& options) {
  const auto core = OpenIdleCore(options.database, "changing its tree");
  com::ComPtr<IBDeviceTree> tree;
  CheckCall(core->GetDeviceTree(tree.ReleaseAndGetAddressOf()), "IBCore.GetDeviceTree");
  com::ComPtr<IBSubDevice> node;
  CheckCall(tree->GetNode(options.node, node.ReleaseAndGetAddressOf()), "IBDeviceTree.GetNode");
  if (!node) {
    throw CommandError("node " + std::to_string(options.node) + " does not exist in " +
                       options.database);
  }
  const int changed = SetStationBelow(*core.Get(), *node.Get(), options.station);
  CheckCall(tree->StoreSubtree(node.Get()), "IBDeviceTree.StoreSubtree");
  core->Shutdown();
  std::cout << "node " << options.node << " and the nodes below it (" << changed
            << " in all): station " << options.station << '\n';
}

}  // namespace

void AddSetStationCommand(CLI::App& app) {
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
