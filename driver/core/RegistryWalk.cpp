/*
 * Builds the equipment registry lists by walking the host tree below a node depth first, with an
 * explicit stack. Each node becomes a device, a zone or nothing, decided by its parameter document
 * and then its kind.
 */
#include "driver/core/RegistryWalk.h"

#include <string>

#include "common/com/ComPtr.h"
#include "common/host/HostNodes.h"
#include "driver/core/ParameterDocument.h"

namespace pyravex {
namespace {

constexpr std::string_view kZoneType = "zone";

// A missing "parameters" string reads as the empty default, which ParameterDocument treats as a
// node without parameters.
ParameterDocument ReadParameterDocument(IBSubDevice& node) {
  const com::ComPtr<IBParams> params = host::NodeParams(node);
  return ParameterDocument(host::ReadStringParam(*params.Get(), "parameters", ""));
}

void AddRegistryItem(IBSubDevice& node, std::vector<TDevItem>& deviceItems,
                     std::vector<TDevItem>& zoneItems) {
  // The document is read and parsed once for all three values.
  const ParameterDocument parameters = ReadParameterDocument(node);
  // A GUID wins over the kind: a zone node whose document has a GUID is listed as a device.
  if (std::string uid = parameters.Value("GUID"); !uid.empty()) {
    // Values come without braces already.
    deviceItems.emplace_back(std::move(uid), parameters.Value("GUID типа прибора"),
                             host::NodeId(node), parameters.Value("Короткая адресация"));
  } else if (host::NodeKind(node) == host::node_kind::kZone) {
    // The zone's address in decimal serves both as its identifier and as its short address, e.g.
    // address 12 gives "12" twice; its type is the fixed text "zone".
    std::string number = std::to_string(host::NodeAddress(node));
    zoneItems.emplace_back(number, std::string(kZoneType), host::NodeId(node), number);
  }
}

}  // namespace

std::string DeviceParamValue(IBSubDevice& node, std::string_view name) {
  return ReadParameterDocument(node).Value(name);
}

void RegistryWalk(IBSubDevice& node, std::vector<TDevItem>& deviceItems,
                  std::vector<TDevItem>& zoneItems) {
  // An explicit stack of the sibling lists being walked keeps deep trees off the call stack.
  struct Level {
    std::vector<com::ComPtr<IBSubDevice>> Nodes;
    std::size_t Next = 0;
  };
  std::vector<Level> levels;
  // Only the start node's children seed the walk, so the start node itself is never added.
  levels.push_back({host::NodeChildren(node)});
  while (!levels.empty()) {
    Level& level = levels.back();
    // A finished sibling list is dropped, and the walk goes on in the parent's list where it
    // stopped.
    if (level.Next == level.Nodes.size()) {
      levels.pop_back();
      continue;
    }
    const com::ComPtr<IBSubDevice> child = level.Nodes[level.Next++];
    AddRegistryItem(*child.Get(), deviceItems, zoneItems);
    // The child's list is pushed right after the child is handled, so its descendants come before
    // its next sibling.
    levels.push_back({host::NodeChildren(*child.Get())});
  }
}

}  // namespace pyravex
