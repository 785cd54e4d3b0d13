#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/com/Types.h"

// What `velantis-host command`, `import` and `configure` and a running host say to each other over
// the host's control socket: one request, one reply, each a few lines of text ("key=value"), so
// that the exchange can be read and typed by hand. Texts are escaped so that each value stays on
// its line.
//
//   command:        "command\n" "object=12\n" "code=4\n" "flag=0\n" "relay=0\n" "origin=...\n"
//   configuration:  "configuration\n" "driver_type=1\n" "argument=0\n"
//   reply:          "ok\n" "handled=1\n"   or   "error\n" "message=...\n"
namespace host::run {

// An operator command for an object of the device tree.
struct OperatorCommand {
  LONG objectId = 0;
  LONG code = 0;
  LONG flag = 0;
  std::string origin;
  // Through the device class's RouteCommand to a network relay, not to the instance.
  bool relay = false;

  friend bool operator==(const OperatorCommand&, const OperatorCommand&) = default;
};

struct CommandReply {
  bool ok = false;
  bool handled = false;  // what the driver answered, when ok
  std::string message;   // why not, when not ok

  friend bool operator==(const CommandReply&, const CommandReply&) = default;
};

// Another process stored the configuration of a driver type into the database and called the
// device tree's method 11 with `argument`: the running host takes the tree from the file.
struct StoredConfiguration {
  LONG driverType = 0;
  LONG argument = 0;

  friend bool operator==(const StoredConfiguration&, const StoredConfiguration&) = default;
};

using ControlRequest = std::variant<OperatorCommand, StoredConfiguration>;

std::string EncodeRequest(const OperatorCommand& command);
std::string EncodeRequest(const StoredConfiguration& stored);
// nullopt when the text is not a well-formed request of either kind.
std::optional<ControlRequest> DecodeRequest(std::string_view text);

std::string EncodeReply(const CommandReply& reply);
// nullopt when the text is not a well-formed reply.
std::optional<CommandReply> DecodeReply(std::string_view text);

}  // namespace host::run
