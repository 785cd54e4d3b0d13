#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/com/Types.h"
#include "host/configurator/ConfiguratorImport.h"
#include "host/configurator/ReportLine.h"

// What `velantis-host command` and `import` and a running host say to each other over the host's
// control socket: one request, one reply, each a few lines of text ("key=value"), so that the
// exchange can be read and typed by hand. Texts are escaped so that each value stays on its line.
//
//   command:  "command\n" "object=12\n" "code=4\n" "flag=0\n" "relay=0\n" "origin=...\n"
//   reply:    "ok\n" "handled=1\n"   or   "error\n" "message=...\n"
//
//   import:   "import\n" "driver=0\n" "file=/path/site.fsc\n" "options=2\n"
//   reply:    "imported\n" "outcome=0\n" then the report's lines in order, "out=..." for a line
//             of the result and "err=..." for a message;   or   "error\n" "message=...\n"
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

// How a running host answers an import it ran on its own core.
struct ImportReply {
  bool ok = false;                              // the import ran (whatever its outcome)
  LONG outcome = 0;                             // when ok: kPyratuneImport...
  std::vector<configurator::ReportLine> lines;  // when ok: what the import reported
  std::string message;                          // why not, when not ok

  friend bool operator==(const ImportReply&, const ImportReply&) = default;
};

using ControlRequest = std::variant<OperatorCommand, configurator::ImportRequest>;

std::string EncodeRequest(const OperatorCommand& command);
std::string EncodeRequest(const configurator::ImportRequest& import);
// nullopt when the text is not a well-formed request of either kind.
std::optional<ControlRequest> DecodeRequest(std::string_view text);

std::string EncodeReply(const CommandReply& reply);
// nullopt when the text is not a well-formed reply.
std::optional<CommandReply> DecodeReply(std::string_view text);

std::string EncodeImportReply(const ImportReply& reply);
// nullopt when the text is not a well-formed reply to an import.
std::optional<ImportReply> DecodeImportReply(std::string_view text);

}  // namespace host::run
