#include <iostream>
#include <map>
#include <memory>

#include "host/cli/Commands.h"
#include "host/cli/JsonWriter.h"
#include "host/storage/NodeRepository.h"

namespace host::cli {

namespace {

struct TreeOptions {
  std::string database;
  bool json = false;
};

void WriteParams(JsonWriter& json, const storage::ParamMap& params) {
  json.BeginObject();
  for (const auto& [name, value] : params) {
    json.Key(name);
    switch (value.GetType()) {
      case storage::ParamValue::Type::String:
        json.String(*value.AsString());
        break;
      case storage::ParamValue::Type::Int:
        json.Int(*value.AsInt());
        break;
      case storage::ParamValue::Type::Flag:
        json.Bool(*value.AsFlag());
        break;
    }
  }
  json.EndObject();
}

void WriteJson(const std::vector<storage::StoredNode>& nodes) {
  JsonWriter json(std::cout);
  json.BeginObject().Key("nodes").BeginArray();
  for (const auto& node : nodes) {
    const auto& config = node.config;
    json.BeginObject();
    json.Key("id").Int(node.id);
    json.Key("parent");
    if (config.parent == storage::kNoParent) {
      json.Null();
    } else {
      json.Int(config.parent);
    }
    json.Key("kind").Int(config.kind);
    json.Key("address").Int(config.address);
    json.Key("name").String(config.name);
    json.Key("state").Int(node.live.state);
    json.Key("driverType").Int(config.driverType);
    json.Key("station").Int(config.station);
    json.Key("operational").Bool(config.operational);
    json.Key("params");
    WriteParams(json, config.params);
    json.Key("runtimeParams");
    WriteParams(json, node.live.runtime);
    json.Key("members").BeginObject();
    for (const auto& [list, members] : config.members) {
      json.Key(std::to_string(list)).BeginArray();
      for (const LONG member : members)
        json.Int(member);
      json.EndArray();
    }
    json.EndObject();
    json.EndObject();
  }
  json.EndArray().EndObject();
  std::cout << '\n';
}

std::string ParamsText(const storage::ParamMap& params) {
  std::string text;
  for (const auto& [name, value] : params) {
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
    const int level = parentDepth == depth.end() ? 0 : parentDepth->second + 1;
    depth[node.id] = level;
    std::cout << std::string(static_cast<std::size_t>(level) * 2, ' ') << node.id << " \""
              << config.name << "\" kind=" << config.kind << " address=" << config.address
              << " state=" << node.live.state;
    if (config.parent == storage::kRootId)
      std::cout << " driverType=" << config.driverType;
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
  storage::NodeRepository repository(storage::HostDatabase::Open(options.database));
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
