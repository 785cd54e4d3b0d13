#pragma once

#include <string>

#include "common/com/Types.h"
#include "common/host/ConnectionDefaults.h"
#include "common/host/DeviceTree.h"

// The Rubezh driver's connection settings as the configurator keeps them: parameters of the
// driver node's settings node (host::FindSettingsNode). The driver reads them under the same names
// with the same defaults; the host reads "portserver" to explain a notification port it cannot
// have.
namespace host::provision {

struct ConnectionSettings {
  std::string ip{connection::kDefaultIp};
  LONG portServer = connection::kDefaultPortServer;
  LONG portClient = connection::kDefaultPortClient;
  bool logging = connection::kDefaultLogging;
};

// The settings stored on `settingsNode`, each missing one taking its default. Throws
// host::HostCallError when the host fails.
ConnectionSettings ReadConnectionSettings(IBSubDevice& settingsNode);

}  // namespace host::provision
