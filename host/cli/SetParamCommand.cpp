/*
 * Adds the `set-param` subcommand. It parses the type name and the value text first, so an unknown
 * type or a malformed value is refused before the database is opened. It then opens the tree
 * through TreeEdit::Open, which, unlike `seed`, does not require an idle host. It writes the
 * parameter with the writer matching its type, stores the node's driver subtree, and prints the
 * assignment.
 */
#include <iostream>
#include <memory>

#include "common/host/HostNodes.h"
#include "host/cli/Commands.h"
#include "host/cli/TreeEdit.h"
#include "host/storage/ParamValue.h"

namespace host::cli {

namespace {

struct SetParamOptions {
  std::string database;
  LONG node = 0;
  std::string type;
  std::string name;
  std::string value;
};

// Sets the parameter through the host's own interfaces and commits the node's driver subtree,
// exactly as a configurator would.
void RunSetParam(const SetParamOptions& options) {
  using storage::ParamValue;
  // The accepted names, per the error below, are string, int and flag.
  const auto type = storage::ParseTypeName(options.type);
  if (!type)
    throw CommandError("unknown type \"" + options.type + "\": use string, int or flag");
  // Parsed by the chosen type; for example, "yes" with type flag is refused, while true, false, 1
  // or 0 are accepted.
  const auto value = storage::ParseParamValue(*type, options.value);
  if (!value) {
    // "a" is joined to the ending: "an int" for Int, and "a flag" for any other type.
    throw CommandError("\"" + options.value + "\" is not a" +
                       (*type == ParamValue::Type::Int ? "n int (a 32-bit integer)"
                                                       : " flag (true, false, 1 or 0)"));
  }

  // A configurator edits the tree while the host runs; so may this command.
  TreeEdit edit = TreeEdit::Open(options.database);
  // Fetched from the same edit whose Store commits it, so the write and the commit act on one
  // tree.
  const auto node = edit.Node(options.node);
  const auto params = NodeParams(*node.Get());
  // One case per ParamValue type, each calling the matching typed writer with the parsed value.
  switch (value->GetType()) {
    case ParamValue::Type::String:
      WriteStringParam(*params.Get(), options.name, *value->AsString());
      break;
    case ParamValue::Type::Int:
      WriteIntParam(*params.Get(), options.name, *value->AsInt());
      break;
    case ParamValue::Type::Flag:
      WriteFlagParam(*params.Get(), options.name, *value->AsFlag());
      break;
  }
  // Without this the written parameter is not committed to the database.
  edit.Store(*node.Get());
  std::cout << "node " << options.node << ": " << options.name << " = " << *value->AsString()
            << " (" << options.type << ")\n";
}

}  // namespace

void AddSetParamCommand(CLI::App& app) {
  auto options = std::make_shared<SetParamOptions>();
  auto* command = app.add_subcommand(
      "set-param", "Sets a parameter of a node and stores the node's driver subtree.");
  command->add_option("--db", options->database, "the host database")->required();
  command->add_option("--node", options->node, "the node's id")->required();
  command->add_option("--type", options->type, "string, int or flag")->required();
  command->add_option("name", options->name, "the parameter's name")->required();
  command->add_option("value", options->value, "its value (a flag is true, false, 1 or 0)")
      ->required();
  command->callback([options] { RunSetParam(*options); });
}

}  // namespace host::cli
