#include "host/storage/Schema.h"

#include <stdexcept>
#include <string>

namespace host::storage {

namespace {

// Marks the file as ours in its header ("VlHs"), so that any other SQLite file is told apart
// before a table is read.
constexpr int kApplicationId = 0x566C4873;

// nodes: the committed device tree. The root has id 0 and no parent; driver nodes are the root's
//   children and carry the driver type; children are listed in ascending id (creation order).
//   `state` is the node's live state, mirrored at once.
// params / runtime_params: a node's named values; `value` holds an integer for "int" and "flag"
//   (0 or 1) and text for "string". Runtime values are mirrored at once, configuration values are
//   written by a commit.
// members: numbered member lists of an owner node, in order. `member_id` has no foreign key: an
//   entry may name a node that another driver's commit has not stored yet; loading drops entries
//   whose member is missing.
// events: the journal of posted events; times are automation dates in local time.
// locks: the platform write locks held by host processes on this file.
constexpr const char* kSchema = R"sql(
CREATE TABLE meta (
  key   TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE nodes (
  id          INTEGER PRIMARY KEY,
  parent_id   INTEGER REFERENCES nodes(id) ON DELETE CASCADE,
  kind        INTEGER NOT NULL,
  address     INTEGER NOT NULL DEFAULT -1,
  name        TEXT NOT NULL DEFAULT '',
  driver_type INTEGER NOT NULL DEFAULT 0,
  station     INTEGER NOT NULL DEFAULT 0,
  operational INTEGER NOT NULL DEFAULT 1 CHECK (operational IN (0, 1)),
  state       INTEGER NOT NULL DEFAULT 0,
  CHECK ((id = 0) = (parent_id IS NULL))
);
CREATE INDEX nodes_by_parent ON nodes(parent_id);
CREATE TABLE params (
  node_id INTEGER NOT NULL REFERENCES nodes(id) ON DELETE CASCADE,
  name    TEXT NOT NULL,
  type    TEXT NOT NULL CHECK (type IN ('string', 'int', 'flag')),
  value   NOT NULL,
  PRIMARY KEY (node_id, name)
);
CREATE TABLE runtime_params (
  node_id INTEGER NOT NULL REFERENCES nodes(id) ON DELETE CASCADE,
  name    TEXT NOT NULL,
  type    TEXT NOT NULL CHECK (type IN ('string', 'int', 'flag')),
  value   NOT NULL,
  PRIMARY KEY (node_id, name)
);
CREATE TABLE members (
  owner_id  INTEGER NOT NULL REFERENCES nodes(id) ON DELETE CASCADE,
  list      INTEGER NOT NULL,
  position  INTEGER NOT NULL,
  member_id INTEGER NOT NULL,
  PRIMARY KEY (owner_id, list, position)
);
CREATE INDEX members_by_member ON members(member_id);
CREATE TABLE events (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  object_id   INTEGER NOT NULL,
  code        INTEGER NOT NULL,
  event_time  REAL NOT NULL,
  posted_time REAL NOT NULL
);
CREATE TABLE locks (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  resource    TEXT NOT NULL UNIQUE,
  request     TEXT NOT NULL,
  owner_pid   INTEGER NOT NULL,
  owner_token TEXT NOT NULL,
  taken_time  REAL NOT NULL
);
)sql";

}  // namespace

void CreateSchema(Connection& connection) {
  Transaction transaction(connection);
  connection.Execute(kSchema);
  connection.Execute("PRAGMA application_id = " + std::to_string(kApplicationId));
  auto insert = connection.Prepare("INSERT INTO meta (key, value) VALUES (?, ?)");
  insert.BindAll("schema_version", std::to_string(kSchemaVersion)).Run();
  insert.Reset();
  insert.BindAll("next_node_id", "1").Run();
  transaction.Commit();
}

void CheckSchema(Connection& connection, const std::filesystem::path& file) {
  const std::string notOurs = file.string() + " is not a Velantis host database";
  auto applicationId = connection.Prepare("PRAGMA application_id");
  if (!applicationId.Step() || applicationId.Int(0) != kApplicationId)
    throw std::runtime_error(notOurs);
  auto version = connection.Prepare("SELECT value FROM meta WHERE key = 'schema_version'");
  if (!version.Step())
    throw std::runtime_error(notOurs + " (it has no schema version)");
  const std::string found = version.Text(0);
  if (found != std::to_string(kSchemaVersion)) {
    throw std::runtime_error(file.string() + " has database layout version " + found +
                             ", this program reads version " + std::to_string(kSchemaVersion));
  }
}

}  // namespace host::storage
