/*
 * Moves the device tree between StoredNode values and the nodes, params, runtime_params and
 * members tables. LoadAll reads every table inside one read transaction and attaches parameters
 * and member entries to nodes by id. StoreChanges applies removals, creations and configuration
 * changes in one durable write transaction. AllocateNodeId hands out ids from a block that
 * ReserveIds takes from the meta counter; nextId_, endId_ and blockSize_ are the state these two
 * share.
 */
#include "host/storage/NodeRepository.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "host/storage/ParamColumns.h"

namespace host::storage {

namespace {

// Attaches each row of `table` to its node, into live.runtime when `runtime` is set and
// config.params otherwise. Rows whose node was not loaded are skipped.
void LoadParams(Connection& connection, const char* table,
                std::unordered_map<LONG, StoredNode*>& byId, bool runtime) {
  auto rows = connection.Prepare(std::string("SELECT node_id, name, type, value FROM ") + table);
  while (rows.Step()) {
    const auto node = byId.find(static_cast<LONG>(rows.Int(0)));
    if (node == byId.end())
      continue;
    ParamMap& params = runtime ? node->second->live.runtime : node->second->config.params;
    // ReadParam reads the type from column 2 and the value from column 3, and throws on an unknown
    // type name.
    params.insert_or_assign(rows.Text(1), ReadParam(rows, 2));
  }
}

// Replaces a node's whole parameter set: a name missing from `params` is removed from the file.
void WriteParams(Connection& connection, const char* table, LONG id, const ParamMap& params) {
  connection.Prepare(std::string("DELETE FROM ") + table + " WHERE node_id = ?").BindAll(id).Run();
  auto insert = connection.Prepare(std::string("INSERT INTO ") + table +
                                   " (node_id, name, type, value) VALUES (?, ?, ?, ?)");
  for (const auto& [name, value] : params) {
    // Reset also clears the previous entry's bindings before the statement is reused.
    insert.Reset();
    insert.BindAll(id, name);
    // BindParam fills parameters 3 and 4 with the type name and the value.
    BindParam(insert, 3, value);
    insert.Run();
  }
}

}  // namespace

std::vector<StoredNode> NodeRepository::LoadAll() {
  return database_->Use([](Connection& connection) {
    Transaction snapshot(connection, Transaction::Kind::Read);  // one view of all tables
    std::vector<StoredNode> nodes;
    // Parents first: a breadth-first walk by depth is not needed, since a node's id is always
    // greater than its parent's (ids are handed out in creation order). Ordering by id therefore
    // lists parents before children and siblings in creation order.
    auto rows = connection.Prepare(
        "SELECT id, parent_id, kind, address, name, driver_type, station, operational, state "
        "FROM nodes ORDER BY id");
    while (rows.Step()) {
      StoredNode node;
      node.id = static_cast<LONG>(rows.Int(0));
      // Only the root has a NULL parent; it becomes kNoParent.
      node.config.parent = rows.IsNull(1) ? kNoParent : static_cast<LONG>(rows.Int(1));
      node.config.kind = static_cast<LONG>(rows.Int(2));
      node.config.address = static_cast<LONG>(rows.Int(3));
      node.config.name = rows.Text(4);
      node.config.driverType = static_cast<LONG>(rows.Int(5));
      node.config.station = static_cast<LONG>(rows.Int(6));
      node.config.operational = rows.Int(7) != 0;
      node.live.state = static_cast<LONG>(rows.Int(8));
      nodes.push_back(std::move(node));
    }
    // The pointers stay valid because `nodes` no longer grows after the loop above.
    std::unordered_map<LONG, StoredNode*> byId;
    for (auto& node : nodes)
      byId.emplace(node.id, &node);
    LoadParams(connection, "params", byId, false);
    LoadParams(connection, "runtime_params", byId, true);
    auto members = connection.Prepare(
        "SELECT owner_id, list, member_id FROM members ORDER BY owner_id, list, position");
    while (members.Step()) {
      const auto owner = byId.find(static_cast<LONG>(members.Int(0)));
      const LONG member = static_cast<LONG>(members.Int(2));
      // Entries whose owner or member is not stored are dropped.
      if (owner == byId.end() || !byId.contains(member))
        continue;
      // ORDER BY position keeps list order. operator[] creates the list on its first entry.
      owner->second->config.members[static_cast<LONG>(members.Int(1))].push_back(member);
    }
    snapshot.Commit();
    return nodes;
  });
}

LONG NodeRepository::AllocateNodeId() {
  return database_->Use([&](Connection& connection) {
    // Both bounds start at 0, so the first call always reserves. Later calls reserve again once
    // the block is used up.
    if (nextId_ == endId_)
      ReserveIds(connection);
    // Post-increment returns the current id and then advances past it.
    return static_cast<LONG>(nextId_++);
  });
}

void NodeRepository::ReserveIds(Connection& connection) {
  constexpr std::int64_t kLastNodeId = 0x7FFFFFFF;
  constexpr std::int64_t kLargestBlock = 1024;
  // A write transaction keeps two processes from reading the same counter value and taking the
  // same block.
  Transaction transaction(connection);
  auto counter =
      connection.Prepare("SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'next_node_id'");
  if (!counter.Step())
    throw std::runtime_error("the database has no node id counter");
  const std::int64_t first = counter.Int(0);
  // The counter must lie in 1 to kLastNodeId, since 0 is the root. A counter already at
  // kLastNodeId + 1 means every id is spent, and this throws.
  if (first <= kRootId || first > kLastNodeId)
    throw std::runtime_error("the database's node id counter is out of range");
  // Example: counter 5 and blockSize_ 4 reserve [5, 9) and store 9. Near the limit the block is
  // cut at kLastNodeId + 1.
  const std::int64_t end = std::min(first + blockSize_, kLastNodeId + 1);
  connection.Prepare("UPDATE meta SET value = ? WHERE key = 'next_node_id'").BindAll(end).Run();
  transaction.Commit();
  nextId_ = first;
  endId_ = end;
  // Block sizes run 1, 2, 4 and so on up to 1024, and stay there.
  blockSize_ = std::min(2 * blockSize_, kLargestBlock);
}

void NodeRepository::StoreChanges(const std::vector<LONG>& removed,
                                  const std::vector<StoredNode>& created,
                                  const std::vector<ConfiguredNode>& changed) {
  database_->UseDurably([&](Connection& connection) {
    Transaction transaction(connection);
    auto deleteNode = connection.Prepare("DELETE FROM nodes WHERE id = ?");
    auto deleteMemberships = connection.Prepare("DELETE FROM members WHERE member_id = ?");
    // Deleting a node lets the parent_id cascade take its subtree and their rows. Member entries
    // naming the node have no foreign key, so they are deleted explicitly.
    for (const LONG id : removed) {
      deleteNode.Reset();
      deleteNode.BindAll(id).Run();
      deleteMemberships.Reset();
      deleteMemberships.BindAll(id).Run();
    }
    auto insert = connection.Prepare(
        "INSERT INTO nodes (parent_id, kind, address, name, driver_type, station, operational, "
        "id, state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // An update, not INSERT OR REPLACE: replacing a row deletes it first, and the cascade would
    // take its children with it.
    auto update = connection.Prepare(
        "UPDATE nodes SET parent_id = ?, kind = ?, address = ?, name = ?, driver_type = ?, "
        "station = ?, operational = ? WHERE id = ?");
    auto deleteOwned = connection.Prepare("DELETE FROM members WHERE owner_id = ?");
    auto insertMember = connection.Prepare(
        "INSERT INTO members (owner_id, list, position, member_id) VALUES (?, ?, ?, ?)");
    // The row's configuration into parameters 1 to 8 of `statement`, the id last.
    const auto bindRow = [](Statement& statement, LONG id, const NodeConfig& config) {
      // Reset clears the previous row's values. Every parameter of the statement is then bound
      // again.
      statement.Reset();
      if (config.parent == kNoParent) {
        // A NULL parent is required for id 0 by the schema's CHECK, and only allowed for it.
        statement.BindNull(1);
      } else {
        statement.Bind(1, config.parent);
      }
      statement.Bind(2, config.kind).Bind(3, config.address).Bind(4, config.name);
      statement.Bind(5, config.driverType).Bind(6, config.station);
      statement.Bind(7, config.operational ? 1 : 0).Bind(8, id);
    };
    // Rewrites the node's parameters and its owned member lists. Positions run from 0 in vector
    // order, so a list's order is kept.
    const auto writeConfiguration = [&](LONG id, const NodeConfig& config) {
      WriteParams(connection, "params", id, config.params);
      deleteOwned.Reset();
      deleteOwned.BindAll(id).Run();
      for (const auto& [list, members] : config.members) {
        for (std::size_t position = 0; position < members.size(); ++position) {
          insertMember.Reset();
          insertMember.BindAll(id, list, static_cast<std::int64_t>(position), members[position]);
          insertMember.Run();
        }
      }
    };
    // Nodes are inserted in the order given, so a parent has to come before its children.
    for (const StoredNode& node : created) {
      bindRow(insert, node.id, node.config);
      // bindRow filled parameters 1 to 8; the live state is the ninth.
      insert.Bind(9, node.live.state).Run();
      writeConfiguration(node.id, node.config);
      WriteParams(connection, "runtime_params", node.id, node.live.runtime);
    }
    for (const ConfiguredNode& node : changed) {
      bindRow(update, node.id, node.config);
      update.Run();
      // Removed by another process since this one read it: this commit's node comes back.
      if (connection.Changes() == 0) {
        bindRow(insert, node.id, node.config);
        insert.Bind(9, 0).Run();
      }
      writeConfiguration(node.id, node.config);
    }
    // An exception before this point leaves the transaction open, and its destructor rolls the
    // whole commit back.
    transaction.Commit();
  });
}

}  // namespace host::storage
