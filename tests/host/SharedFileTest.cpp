// Two cores on one database file, as the platform's configuration tool works beside the running
// server: what one stores, the other takes without losing what it wrote itself.

#include <optional>

#include "common/host/DeviceTree.h"
#include "host/storage/NodeRepository.h"
#include "tests/host/HostFixture.h"

namespace {

// core_ plays the running host; the tool is a second core on the same file.
class SharedFileTest : public HostFixture {
 protected:
  // Drops the tool's tree reference before shutting the tool core down, and does both before the
  // fixture's own teardown; tool_ stays null when a test never called OpenTool.
  void TearDown() override {
    toolTree_.Reset();
    if (tool_)
      tool_->Shutdown();
    HostFixture::TearDown();
  }

  // The tool's tree is read here through the fixture's OpenCore, so a test calls this only after
  // the host has stored what the tool should see.
  void OpenTool() {
    tool_ = OpenCore();
    toolTree_ = TreeOf(tool_);
  }

  // Reads the node back through a repository of its own on a fresh open of the file, so the result
  // reflects the file rather than either core's tree; nullopt when no row has this id.
  std::optional<host::storage::StoredNode> StoredNode(LONG id) const {
    host::storage::NodeRepository repository(host::storage::HostDatabase::Open(DatabaseFile()));
    for (auto& node : repository.LoadAll()) {
      if (node.id == id)
        return node;
    }
    return std::nullopt;
  }

  com::ComPtr<host::core::HostCore> tool_;
  com::ComPtr<IBDeviceTree> toolTree_;
};

// The host stores the device, the tool reads it, and the host then moves its state to 7; the
// tool's later store of a new name must carry the name yet leave the state at 7.
TEST_F(SharedFileTest, AStoreByTheToolKeepsTheStatesTheHostWroteMeanwhile) {
  const auto device = CreateChild(Node(kDriverId).Get(), 5, 3);
  const LONG deviceId = Id(device.Get());
  ASSERT_OK(tree_->StoreSubtree(device.Get()));
  OpenTool();
  ASSERT_OK(device->SetState(7));  // after the tool read the tree
  // Puts the host's new state into the file before the tool stores, so the last check tells a
  // merge apart from the tool overwriting the row with its older copy.
  core_->CommitLiveWrites();

  const auto edited = NodeOf(toolTree_.Get(), deviceId);
  ASSERT_OK(edited->SetName(com::Bstr("Прибор 3").Get()));
  ASSERT_OK(toolTree_->StoreSubtree(edited.Get()));

  const auto stored = StoredNode(deviceId);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->config.name, "Прибор 3");
  EXPECT_EQ(stored->live.state, 7) << "the tool wrote its stale copy of the host's state";
}

// The tool renames one child, removes another and adds a third, then stores the driver's subtree;
// taking it with 268 and 5 must rebuild the host's children and report both arguments in a
// ConfigurationChanged.
TEST_F(SharedFileTest, TheHostTakesTheStoredTreeKeepingItsStatesAndToldItsObservers) {
  const auto kept = CreateChild(Node(kDriverId).Get(), 5, 1);
  const auto dropped = CreateChild(Node(kDriverId).Get(), 5, 2);
  const LONG keptId = Id(kept.Get());
  const LONG droppedId = Id(dropped.Get());
  ASSERT_OK(tree_->StoreSubtree(kept.Get()));
  OpenTool();
  // A state set on the host after the tool opened, which the take must keep even though the stored
  // name replaces the host's.
  ASSERT_OK(kept->SetState(7));

  const auto driver = NodeOf(toolTree_.Get(), kDriverId);
  ASSERT_OK(NodeOf(toolTree_.Get(), keptId)->SetName(com::Bstr("Пожарный").Get()));
  ASSERT_OK(driver->RemoveChild(NodeOf(toolTree_.Get(), droppedId).Get()));
  const LONG addedId = Id(CreateChild(driver.Get(), 5, 4).Get());
  ASSERT_OK(toolTree_->StoreSubtree(driver.Get()));

  // The subscription is made only after the tool's store, so told can only come from the take
  // itself.
  std::optional<host::core::ConfigurationChanged> told;
  auto subscription = core_->Subscribe([&](const host::core::HostChange& change) {
    if (const auto* changed = std::get_if<host::core::ConfigurationChanged>(&change))
      told = *changed;
  });
  core_->TakeStoredConfiguration(268, 5);

  EXPECT_EQ(ChildIds(Node(kDriverId).Get()), (std::vector<LONG>{keptId, addedId}));
  EXPECT_EQ(Name(Node(keptId).Get()), "Пожарный");
  EXPECT_EQ(Read(Node(keptId).Get(), &IBSubDevice::GetState), 7);
  // The dropped child is gone from the host's tree: GetNode still succeeds but leaves the pointer
  // null.
  com::ComPtr<IBSubDevice> gone;
  ASSERT_OK(tree_->GetNode(droppedId, gone.ReleaseAndGetAddressOf()));
  EXPECT_FALSE(gone);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->driverType, 268);
  EXPECT_EQ(told->argument, 5);
}

}  // namespace
