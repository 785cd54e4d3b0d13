#pragma once

#include <string_view>

#include "common/com/Types.h"

// Where a driver finds its FireSec integration client: parameters of the driver node's settings
// node, written by the configurator, read by the driver and the host, and mirrored by the
// simulator's defaults. Each name and default has its one home here.
namespace host::connection {

// The computer running the FireSec integration client.
inline constexpr std::string_view kIpParam = "ip";
inline constexpr std::string_view kDefaultIp = "127.0.0.1";

// The port of the driver's own notification server, where the client pushes to.
inline constexpr std::string_view kPortServerParam = "portserver";
inline constexpr LONG kDefaultPortServer = 8096;

// The port on which the client takes the driver's commands.
inline constexpr std::string_view kPortClientParam = "portclient";
inline constexpr LONG kDefaultPortClient = 8097;

// Whether the driver writes exchange logs in its "Logs" folder.
inline constexpr std::string_view kLoggingParam = "logging";
inline constexpr bool kDefaultLogging = false;

}  // namespace host::connection
