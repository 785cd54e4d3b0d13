/*
 * Builds a fresh database file holding a root node and one driver-settings node below it. Both are
 * written by a single StoreChanges call with nothing removed or changed.
 */
#include "host/storage/NewDatabase.h"

#include "common/host/NodeKinds.h"
#include "host/storage/HostDatabase.h"
#include "host/storage/NodeRepository.h"

namespace host::storage {

void CreateNewDatabase(const std::filesystem::path& file, const NewDatabase& contents) {
  NodeRepository nodes(HostDatabase::Create(file));
  // The root keeps parent kNoParent, which is stored as NULL, as the schema requires for id 0.
  StoredNode root;
  root.id = kRootId;
  root.config.name = contents.rootName;
  StoredNode driver;
  // The id comes from the file's node id counter, so it never collides with the root's 0.
  driver.id = nodes.AllocateNodeId();
  driver.config.parent = kRootId;
  driver.config.kind = node_kind::kDriverSettings;
  driver.config.name = contents.driverName;
  driver.config.driverType = contents.driverType;
  nodes.StoreChanges({}, {root, driver}, {});
}

}  // namespace host::storage
