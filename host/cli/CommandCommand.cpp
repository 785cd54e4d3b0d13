/*
 * Adds the command subcommand. It opens the database to check it, sends the encoded operator
 * command over the control socket of the host running on that database, and waits up to thirty
 * seconds for a reply. A successful reply is printed. A missing host, an undecodable reply or a
 * refusal each become a CommandError that main reports.
 */
#include <iostream>
#include <memory>

#include "host/cli/Commands.h"
#include "host/run/ControlProtocol.h"
#include "host/run/ControlSocket.h"
#include "host/storage/HostDatabase.h"

namespace host::cli {

namespace {

// A command waits for the main thread of the running host, which may be busy for a while.
constexpr std::chrono::seconds kReplyPatience{30};

struct CommandOptions {
  std::string database;
  run::OperatorCommand command;
};

void RunCommand(const CommandOptions& options) {
  // A clear error for a missing or foreign file rather than "no host is running".
  storage::HostDatabase::Open(options.database);
  std::string replyText;
  try {
    replyText = run::SendControlRequest(options.database, run::EncodeRequest(options.command),
                                        kReplyPatience);
  } catch (const run::NoHostRunning& error) {
    throw CommandError(std::string(error.what()) + " (start one with \"velantis-host run\")");
  }
  const auto reply = run::DecodeReply(replyText);
  // A reply text that does not decode is reported as no answer, kept apart from a refusal that
  // carries the host's message.
  if (!reply)
    throw CommandError("the host gave no answer to the command");
  if (!reply->ok)
    throw CommandError("the host refused the command: " + reply->message);
  // The wording follows the relay flag as sent; handled is whatever the host put in its reply.
  std::cout << "command " << options.command.code << " for object " << options.command.objectId
            << (options.command.relay ? " routed to the relay" : " executed")
            << ": handled=" << (reply->handled ? "true" : "false") << '\n';
}

}  // namespace

void AddCommandCommand(CLI::App& app) {
  // Shared so the options outlive this function: the parser writes the parsed values into them,
  // and the callback reads them later, when the subcommand runs.
  auto options = std::make_shared<CommandOptions>();
  auto* command = app.add_subcommand(
      "command",
      "Delivers an operator command to the host running on the database: to the ExecuteCommand of "
      "the object's driver instance, or with --relay through the device class's RouteCommand to "
      "the network relay of the object's station. Rubezh codes: 2 reset fire, 3 reset alarm, "
      "4 arm a zone, 5 disarm a zone, 99 refresh the states.");
  command->add_option("--db", options->database, "the host database")->required();
  command->add_option("--object", options->command.objectId, "the node the command is for")
      ->required();
  command->add_option("--code", options->command.code, "the command code")->required();
  // capture_default_str lets the help show the flag's starting value from OperatorCommand, since
  // the option is not required.
  command->add_option("--flag", options->command.flag, "the command's flag")->capture_default_str();
  command->add_option("--origin", options->command.origin, "where the command comes from");
  command->add_flag("--relay", options->command.relay,
                    "route the command to the network relay instead of the instance");
  // The callback runs only after every required option has been parsed.
  command->callback([options] { RunCommand(*options); });
}

}  // namespace host::cli
