#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/com/ComPtr.h"
#include "common/host/DeviceTree.h"
#include "host/core/HostCore.h"
#include "host/run/RunningHostRelay.h"

namespace host::cli {

// A command's edit of the device tree stored in a database, made through the host's own
// interfaces as a configurator makes it: a core open on the database, the nodes to edit, and at
// the end the store of the edited driver subtree. Host calls that fail throw host::HostCallError.
//
// A host may run on the database meanwhile, as the platform's server runs beside its
// configuration tool: the device tree's method 11 called on this edit's core after a store
// reaches that host, which takes the stored tree (run::RunningHostRelay).
class TreeEdit {
 public:
  // Opens a core on `database`.
  static TreeEdit Open(const std::string& database);
  // The same for a command that must not edit a tree under a running host; `edit` says what the
  // command does ("changing its tree"). Throws CommandError when a host runs on the database.
  static TreeEdit OpenIdle(const std::string& database, std::string_view edit);

  core::HostCore& Core() { return *core_.Get(); }
  IBDeviceTree& Tree() { return *tree_.Get(); }

  // The node `id`; throws CommandError when the tree has none.
  com::ComPtr<IBSubDevice> Node(LONG id);

  // Stores the driver subtree of `node` and shuts the core down.
  void Store(IBSubDevice& node);
  // Shuts the core down without storing: for edits a plug-in has stored itself. Returns once a
  // running host was told of what was stored.
  void Close();

 private:
  TreeEdit(std::string database, com::ComPtr<core::HostCore> core);

  std::string database_;
  com::ComPtr<core::HostCore> core_;
  com::ComPtr<IBDeviceTree> tree_;
  std::unique_ptr<run::RunningHostRelay> relay_;  // after core_: goes before it
};

}  // namespace host::cli
