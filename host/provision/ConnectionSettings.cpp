/*
 * Reads the connection settings from the node's parameter document, fetched once and reused for
 * all four reads; each read passes the struct's own default, so a missing parameter keeps that
 * default.
 */
#include "host/provision/ConnectionSettings.h"

#include "common/host/HostNodes.h"

namespace host::provision {

ConnectionSettings ReadConnectionSettings(IBSubDevice& settingsNode) {
  const auto params = NodeParams(settingsNode);
  ConnectionSettings settings;
  settings.ip = ReadStringParam(*params.Get(), connection::kIpParam, settings.ip);
  settings.portServer =
      ReadIntParam(*params.Get(), connection::kPortServerParam, settings.portServer);
  settings.portClient =
      ReadIntParam(*params.Get(), connection::kPortClientParam, settings.portClient);
  settings.logging = ReadFlagParam(*params.Get(), connection::kLoggingParam, settings.logging);
  return settings;
}

}  // namespace host::provision
