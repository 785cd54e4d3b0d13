/*
 * Implements the tree command. It opens the database to read, loads every stored node with its
 * committed configuration and live state, and prints them. The JSON form is one object holding a
 * nodes array; the text form is one line per node. Both forms render parameter maps through
 * ParamsJson or ParamsText. The text form also indents each node by a depth worked out as the list
 * is walked.
 */
#include <iostream>
#include <map>
#include <memory>

#include "host/cli/Commands.h"
#include "host/cli/Json.h"
#include "host/storage/NodeRepository.h"

namespace host::cli {

namespace {

struct TreeOptions {
  std::string database;
  bool json = false;
};

// Keeps each parameter's type in the JSON: a string, an integer or a boolean flag, chosen from the
// value's own type.
Json ParamsJson(const storage::ParamMap& params) {
  Json json = Json::object();
  for (const auto& [name, value] : params) {
    switch (value.GetType()) {
      case storage::ParamValue::Type::String:
        json[name] = *value.AsString();
        break;
      case storage::ParamValue::Type::Int:
        json[name] = *value.AsInt();
        break;
      case storage::ParamValue::Type::Flag:
        json[name] = *value.AsFlag();
        break;
    }
  }
  return json;
}

void WriteJson(const std::vector<storage::StoredNode>& nodes) {
  Json shown = Json::array();
  for (const auto& node : nodes) {
    const auto& config = node.config;
    Json members = Json::object();
    for (const auto& [list, ids] : config.members)
      members[std::to_string(list)] = ids;
    shown.push_back({
        {"id", node.id},
        {"parent", config.parent == storage::kNoParent ? Json() : Json(config.parent)},
        {"kind", config.kind},
        {"address", config.address},
        {"name", config.name},
        {"state", node.live.state},
        {"driverType", config.driverType},
        {"station", config.station},
        {"operational", config.operational},
        {"params", ParamsJson(config.params)},
        {"runtimeParams", ParamsJson(node.live.runtime)},
        {"members", std::move(members)},
    });
  }
  PrintJson(Json{{"nodes", std::move(shown)}});
}

std::string ParamsText(const storage::ParamMap& params) {
  std::string text;
  for (const auto& [name, value] : params) {
    // Each parameter adds a leading space and "name=", and only string values are wrapped in
    // quotes.
    text += ' ' + name + '=';
    const std::string shown = *value.AsString();
    text += value.GetType() == storage::ParamValue::Type::String ? '"' + shown + '"' : shown;
  }
  return text;
}

// One line per node, indented by depth.
void WriteText(const std::vector<storage::StoredNode>& nodes) {
  std::map<LONG, int> depth;
  for (const auto& node : nodes) {
    const auto& config = node.config;
    const auto parentDepth = depth.find(config.parent);
    // A node whose parent was not printed before it gets depth 0; a child of a printed node gets
    // one more than its parent, so a node under a depth-1 node is indented by four spaces.
    const int level = parentDepth == depth.end() ? 0 : parentDepth->second + 1;
    depth[node.id] = level;
    std::cout << std::string(static_cast<std::size_t>(level) * 2, ' ') << node.id << " \""
              << config.name << "\" kind=" << config.kind << " address=" << config.address
              << " state=" << node.live.state;
    // Only nodes directly under the root show their driver type.
    if (config.parent == storage::kRootId)
      std::cout << " driverType=" << config.driverType;
    // Station 0 and operational nodes stay off the line; only other values are shown.
    if (config.station != 0)
      std::cout << " station=" << config.station;
    if (!config.operational)
      std::cout << " operational=false";
    if (!config.params.empty())
      std::cout << " params:" << ParamsText(config.params);
    if (!node.live.runtime.empty())
      std::cout << " runtime:" << ParamsText(node.live.runtime);
    for (const auto& [list, members] : config.members) {
      std::cout << " list" << list << "=[";
      for (std::size_t i = 0; i < members.size(); ++i)
        std::cout << (i ? "," : "") << members[i];
      std::cout << ']';
    }
    std::cout << '\n';
  }
}

void RunTree(const TreeOptions& options) {
  storage::NodeRepository repository(storage::HostDatabase::OpenToRead(options.database));
  const auto nodes = repository.LoadAll();
  if (options.json) {
    WriteJson(nodes);
  } else {
    WriteText(nodes);
  }
}

}  // namespace

void AddTreeCommand(CLI::App& app) {
  auto options = std::make_shared<TreeOptions>();
  auto* command = app.add_subcommand(
      "tree",
      "Prints every stored node: id, parent, kind, address, name, state and parameters (the "
      "committed tree with the live states).");
  command->add_option("--db", options->database, "the host database")->required();
  command->add_flag("--json", options->json, "print JSON instead of text");
  command->callback([options] { RunTree(*options); });
}

}  // namespace host::cli
