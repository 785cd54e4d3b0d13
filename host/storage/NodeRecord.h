#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/com/Types.h"
#include "host/storage/ParamValue.h"

namespace host::storage {

inline constexpr LONG kRootId = 0;
inline constexpr LONG kNoParent = -1;

// Numbered member lists of one owner node: list number -> members in order.
using MemberLists = std::map<LONG, std::vector<LONG>>;

// What a commit stores and a discard restores: a node's configuration.
struct NodeConfig {
  LONG parent = kNoParent;
  LONG kind = 0;
  LONG address = -1;
  std::string name;
  LONG driverType = 0;  // set on driver nodes only; the nodes below inherit it
  LONG station = 0;     // the station the node belongs to: its relay target
  bool operational = true;
  ParamMap params;
  MemberLists members;

  friend bool operator==(const NodeConfig&, const NodeConfig&) = default;
};

// What the live writer stores as it changes, outside commits.
struct NodeLive {
  LONG state = 0;
  ParamMap runtime;
};

struct StoredNode {
  LONG id = kRootId;
  NodeConfig config;
  NodeLive live;
};

// A node whose configuration a commit writes, without its live values.
struct ConfiguredNode {
  LONG id = kRootId;
  NodeConfig config;
};

}  // namespace host::storage
