/*
 * Opens a host core on a database for a command that edits the device tree. It looks nodes up,
 * stores an edited subtree and shuts the core down, with a relay to any host running on that
 * database.
 */
#include "host/cli/TreeEdit.h"

#include <iostream>

#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "host/cli/Commands.h"
#include "host/run/ControlSocket.h"

namespace host::cli {

TreeEdit TreeEdit::Open(const std::string& database) {
  core::HostCoreOptions options;
  options.database = database;
  return TreeEdit(database, core::HostCore::Open(options));
}

TreeEdit TreeEdit::OpenIdle(const std::string& database, std::string_view edit) {
  // Checked before the core opens, so no core is created when the edit is refused.
  if (run::IsHostRunning(database))
    throw CommandError("a host is running on " + database + "; stop it before " +
                       std::string(edit));
  return Open(database);
}

TreeEdit::TreeEdit(std::string database, com::ComPtr<core::HostCore> core)
    : database_(std::move(database)),
      core_(std::move(core)),
      tree_(DeviceTreeOf(*core_.Get())),
      relay_(std::make_unique<run::RunningHostRelay>(
          *core_.Get(), database_,
          [](const std::string& warning) { std::cerr << "velantis-host: " << warning << '\n'; })) {}

com::ComPtr<IBSubDevice> TreeEdit::Node(LONG id) {
  auto node = FindNode(*tree_.Get(), id);
  if (!node)
    throw CommandError("node " + std::to_string(id) + " does not exist in " + database_);
  return node;
}

void TreeEdit::Store(IBSubDevice& node) {
  CheckHost(tree_->StoreSubtree(&node), "IBDeviceTree.StoreSubtree");
  Close();
}

void TreeEdit::Close() {
  // The core shuts down before the relay goes; the core's destructor calling Shutdown again later
  // returns at once.
  core_->Shutdown();
  relay_.reset();
}

}  // namespace host::cli
