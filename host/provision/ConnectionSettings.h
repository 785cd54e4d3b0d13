#pragma once

#include <string>

#include "common/com/ComPtr.h"
#include "common/host/DeviceTree.h"

// The Rubezh driver's connection settings as the configurator keeps them: parameters of the
// driver node's settings node, which is the driver node's first child of kind 26. The driver reads
// them under the same names with the same defaults; the host writes them when it provisions a
// driver node and reads "portserver" to explain a notification port it cannot have.
namespace host::provision {

inline constexpr LONG kSettingsKind = 26;

struct ConnectionSettings {
  std::string ip = "127.0.0.1";  // the computer running the FireSec integration client
  LONG portServer = 8096;        // the driver's own notification server
  LONG portClient = 8097;        // where the FireSec integration client takes commands
  bool logging = false;          // exchange logs in the driver's "Logs" folder
};

// The settings node of `driverNode`, as the driver finds it; null when there is none. Throws
// host::HostCallError when the host fails.
com::ComPtr<IBSubDevice> FindSettingsNode(IBSubDevice& driverNode);

// The settings stored on `settingsNode`, each missing one taking its default.
ConnectionSettings ReadConnectionSettings(IBSubDevice& settingsNode);

// Writes every setting as an edit of `settingsNode` (stored by the next commit).
void WriteConnectionSettings(IBSubDevice& settingsNode, const ConnectionSettings& settings);

}  // namespace host::provision
