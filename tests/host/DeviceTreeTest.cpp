// The device tree through its interfaces: structure, edits, commits to the file, discards.

#include "common/host/DeviceTree.h"
#include "host/storage/NodeRepository.h"
#include "tests/host/HostFixture.h"

namespace {

using DeviceTreeTest = HostFixture;

// GetNode answers S_OK with a null node for an id the tree does not hold, so callers must test the
// pointer, not the HRESULT. The root's GetParent likewise succeeds and gives no parent.
TEST_F(DeviceTreeTest, RootHasIdZeroAndUnknownIdsAnswerSuccessWithNoNode) {
  const auto root = Node(0);
  ASSERT_TRUE(root);
  EXPECT_EQ(0, Id(root.Get()));
  com::ComPtr<IBSubDevice> parent;
  ASSERT_OK(root->GetParent(parent.ReleaseAndGetAddressOf()));
  EXPECT_FALSE(parent);

  com::ComPtr<IBSubDevice> missing;
  EXPECT_EQ(S_OK, tree_->GetNode(999, missing.ReleaseAndGetAddressOf()));
  EXPECT_FALSE(missing);
}

TEST_F(DeviceTreeTest, DriverNodesAreTheRootsChildrenOfKind26WithTheirDriverType) {
  const auto driver = Node(kDriverId);
  EXPECT_EQ(26, Read(driver.Get(), &IBSubDevice::GetKind));
  EXPECT_EQ(268, Read(driver.Get(), &IBSubDevice::GetDriverType));
  EXPECT_EQ(kDriverId, Read(driver.Get(), &IBSubDevice::GetDriverId));
  // A new database has exactly one child of the root, the driver node, so ChildIds(root) is
  // exactly {kDriverId}.
  EXPECT_EQ(std::vector<LONG>{kDriverId}, ChildIds(Node(0).Get()));

  com::ComPtr<IBSubDeviceList> all;
  ASSERT_OK(tree_->GetDriverList(all.ReleaseAndGetAddressOf()));
  EXPECT_EQ(std::vector<LONG>{kDriverId}, Ids(all.Get()));

  com::ComPtr<IBSubDevice> found;
  ASSERT_OK(tree_->GetDriverNode(kDriverId, found.ReleaseAndGetAddressOf()));
  ASSERT_TRUE(found);
  EXPECT_EQ(kDriverId, Id(found.Get()));
  // GetDriverNode answers S_OK with no node for any id that is not a driver node. The root, id 0,
  // is one such id.
  ASSERT_OK(tree_->GetDriverNode(0, found.ReleaseAndGetAddressOf()));
  EXPECT_FALSE(found) << "the root is no driver node";
}

TEST_F(DeviceTreeTest, DriverNodesOfATypeFilteredByKind26AreWhatTheConfiguratorLoads) {
  const auto root = Node(0);
  const auto other = CreateChild(root.Get(), 26, 301);  // a driver node of driver type 301
  EXPECT_EQ(301, Read(other.Get(), &IBSubDevice::GetDriverType));
  // This kind-26 node lies below the driver node, so it inherits driver type 268.
  // GetDriverNodes(268) still returns only kDriverId, which shows that only children of the root
  // count; the root-level node of type 301 is left out by its type.
  const auto settings = CreateChild(Node(kDriverId).Get(), 26, 0);

  com::ComPtr<IBSubDeviceList> ofType;
  ASSERT_OK(tree_->GetDriverNodes(268, ofType.ReleaseAndGetAddressOf()));
  EXPECT_EQ(std::vector<LONG>{kDriverId}, Ids(ofType.Get()));

  // The filter is obtained by querying the tree object itself for IBSubDeviceFilter.
  com::ComPtr<IBSubDeviceFilter> filter = tree_.As<IBSubDeviceFilter>();
  ASSERT_TRUE(filter);
  com::ComPtr<IBSubDeviceList> drivers;
  ASSERT_OK(filter->Filter(ofType.Get(), 26, drivers.ReleaseAndGetAddressOf()));
  EXPECT_EQ(std::vector<LONG>{kDriverId}, Ids(drivers.Get()));

  // The filter keeps the nodes of the given kind, in order, from any list.
  const auto device = CreateChild(Node(kDriverId).Get(), 5, -1);
  com::ComPtr<IBSubDeviceList> children;
  ASSERT_OK(Node(kDriverId)->GetChildren(children.ReleaseAndGetAddressOf()));
  com::ComPtr<IBSubDeviceList> devices;
  ASSERT_OK(filter->Filter(children.Get(), 5, devices.ReleaseAndGetAddressOf()));
  EXPECT_EQ(std::vector<LONG>{Id(device.Get())}, Ids(devices.Get()));
  // The driver's children are settings (kind 26) and device (kind 5), in creation order. Filtering
  // on 26 keeps only settings, which shows that Filter works on any list of nodes, not only on
  // driver lists.
  ASSERT_OK(filter->Filter(children.Get(), 26, devices.ReleaseAndGetAddressOf()));
  EXPECT_EQ(std::vector<LONG>{Id(settings.Get())}, Ids(devices.Get()));
  // A null list is refused with E_POINTER before any filtering takes place.
  EXPECT_EQ(E_POINTER, filter->Filter(nullptr, 5, devices.ReleaseAndGetAddressOf()));
}

TEST_F(DeviceTreeTest, NodesBelowADriverBelongToItAndInheritItsTypeAndStation) {
  const auto list = CreateChild(Node(kDriverId).Get(), 43, 0);
  const auto device = CreateChild(list.Get(), 5, -1);
  const auto input = CreateChild(device.Get(), 6, 2);
  // Each node created anywhere below the driver, however deep, reports the driver's id, its type
  // 268 and relay target 0.
  for (const auto& node : {list, device, input}) {
    EXPECT_EQ(kDriverId, Read(node.Get(), &IBSubDevice::GetDriverId));
    EXPECT_EQ(268, Read(node.Get(), &IBSubDevice::GetDriverType));
    EXPECT_EQ(0, Read(node.Get(), &IBSubDevice::GetRelayTarget));
  }
  // The argument given to CreateChild becomes the node's address: the 0, -1 and 2 passed here come
  // back unchanged from GetAddress.
  EXPECT_EQ(0, Read(list.Get(), &IBSubDevice::GetAddress)) << "member-list nodes get 0";
  EXPECT_EQ(-1, Read(device.Get(), &IBSubDevice::GetAddress)) << "devices get -1: none";
  EXPECT_EQ(2, Read(input.Get(), &IBSubDevice::GetAddress));
  // A new node starts with an empty name.
  EXPECT_EQ("", Name(device.Get()));
  com::ComPtr<IBSubDevice> parent;
  ASSERT_OK(input->GetParent(parent.ReleaseAndGetAddressOf()));
  EXPECT_EQ(Id(device.Get()), Id(parent.Get()));
}

TEST_F(DeviceTreeTest, TheStationNumberStoredOnANodeIsItsRelayTarget) {
  const auto device = CreateChild(Node(kDriverId).Get(), 5, -1);
  // The device must be stored first; otherwise the file has no row for it, and the UPDATE below
  // would change nothing.
  ASSERT_OK(tree_->StoreSubtree(device.Get()));
  // The station is changed in the file while no core of this test is running. The new value
  // reaches a tree only through a core opened afterwards.
  core_->Shutdown();
  {
    host::storage::HostDatabase::Open(DatabaseFile())->Use([&](host::storage::Connection& db) {
      db.Prepare("UPDATE nodes SET station = 7 WHERE id = ?").BindAll(Id(device.Get())).Run();
    });
  }
  const auto reopened = OpenCore();
  const auto node = NodeOf(TreeOf(reopened).Get(), Id(device.Get()));
  EXPECT_EQ(7, Read(node.Get(), &IBSubDevice::GetRelayTarget));
  // A child created under the reopened node also reports relay target 7, so the station is
  // inherited down the subtree, just as the driver's 0 was in the previous test.
  EXPECT_EQ(7, Read(CreateChild(node.Get(), 6, 1).Get(), &IBSubDevice::GetRelayTarget));
  reopened->Shutdown();
}

TEST_F(DeviceTreeTest, EditsReachTheFileOnlyWhenTheDriverSubtreeIsStored) {
  const auto device = CreateChild(Node(kDriverId).Get(), 5, -1);
  const LONG id = Id(device.Get());
  // Every edit from here down to the driver node's rename stays in memory only, until StoreSubtree
  // is called.
  ASSERT_OK(device->SetName(com::Bstr("Прибор 1").Get()));
  ASSERT_OK(device->SetAddress(17));
  ASSERT_OK(device->SetKind(6));
  ASSERT_OK(device->SetOperational(VARIANT_FALSE));
  ASSERT_OK(ParamsOf(device.Get())
                ->SetString(com::Bstr("parameters").Get(), com::Bstr("<params/>").Get()));
  ASSERT_OK(Node(kDriverId)->SetName(com::Bstr("Рубеж").Get()));

  // Not stored yet: a core opened on the file now sees none of it.
  {
    // A second core opened on the same file acts as an outside reader. It must find neither the
    // new device nor the driver's new name.
    const auto other = OpenCore();
    EXPECT_FALSE(NodeOf(TreeOf(other).Get(), id));
    // The driver node still has the name the new database gave it.
    EXPECT_EQ("Драйвер 268", Name(NodeOf(TreeOf(other).Get(), kDriverId).Get()));
    other->Shutdown();
  }

  // Storing the device commits its whole driver subtree. That is why the driver node's rename also
  // reaches the file, though it was not the node passed in.
  ASSERT_OK(tree_->StoreSubtree(device.Get()));  // any node of the subtree commits its driver's
  const auto other = OpenCore();
  const auto stored = NodeOf(TreeOf(other).Get(), id);
  ASSERT_TRUE(stored);
  EXPECT_EQ("Прибор 1", Name(stored.Get()));
  EXPECT_EQ(17, Read(stored.Get(), &IBSubDevice::GetAddress));
  EXPECT_EQ(6, Read(stored.Get(), &IBSubDevice::GetKind));
  EXPECT_EQ("Рубеж", Name(NodeOf(TreeOf(other).Get(), kDriverId).Get()));
  com::Bstr text;
  ASSERT_OK(ParamsOf(stored.Get())->GetString(com::Bstr("parameters").Get(), nullptr, text.Out()));
  EXPECT_EQ("<params/>", text.Utf8());
  other->Shutdown();

  const auto rows =
      host::storage::NodeRepository(host::storage::HostDatabase::Open(DatabaseFile())).LoadAll();
  // The file holds root, driver and device. The test expects them in that order, so rows[2] is the
  // device and its operational flag is checked on the stored row.
  ASSERT_EQ(3u, rows.size());
  EXPECT_FALSE(rows[2].config.operational);
}

TEST_F(DeviceTreeTest, StoringOneDriverLeavesTheOtherDriversEditsInMemory) {
  const auto second = CreateChild(Node(0).Get(), 26, 268);
  // Storing the root commits every driver's subtree, so the second driver node itself reaches the
  // file here.
  ASSERT_OK(tree_->StoreSubtree(Node(0).Get()));  // the root stores the whole tree
  const auto inFirst = CreateChild(Node(kDriverId).Get(), 5, -1);
  const auto inSecond = CreateChild(second.Get(), 5, -1);
  // Only kDriverId's subtree is committed: inFirst reaches the file, while inSecond stays in
  // memory under the second driver.
  ASSERT_OK(tree_->StoreSubtree(Node(kDriverId).Get()));

  const auto other = OpenCore();
  const auto otherTree = TreeOf(other);
  EXPECT_TRUE(NodeOf(otherTree.Get(), Id(second.Get())));
  EXPECT_TRUE(NodeOf(otherTree.Get(), Id(inFirst.Get())));
  EXPECT_FALSE(NodeOf(otherTree.Get(), Id(inSecond.Get())));
  other->Shutdown();
}

TEST_F(DeviceTreeTest, DiscardRestoresTheStoredSubtree) {
  const auto driver = Node(kDriverId);
  const auto kept = CreateChild(driver.Get(), 5, 1);
  ASSERT_OK(kept->SetName(com::Bstr("kept").Get()));
  const auto removed = CreateChild(driver.Get(), 5, 2);
  const auto grandchild = CreateChild(removed.Get(), 6, 1);
  // This store is the state that DiscardChanges below returns to.
  ASSERT_OK(tree_->StoreSubtree(driver.Get()));

  ASSERT_OK(kept->SetName(com::Bstr("edited").Get()));
  ASSERT_OK(ParamsOf(kept.Get())->SetInt(com::Bstr("x").Get(), 5));
  ASSERT_OK(driver->RemoveChild(removed.Get()));
  const auto added = CreateChild(driver.Get(), 5, 3);
  // Before the discard, removed is gone from the driver's children and added is appended after
  // kept.
  EXPECT_EQ((std::vector<LONG>{Id(kept.Get()), Id(added.Get())}), ChildIds(driver.Get()));

  // Discarding on the driver reverts its whole stored subtree. Kept's name and parameters go back,
  // removed returns with its grandchild, and added is dropped.
  ASSERT_OK(driver->DiscardChanges());
  EXPECT_EQ((std::vector<LONG>{Id(kept.Get()), Id(removed.Get())}), ChildIds(driver.Get()));
  EXPECT_EQ(std::vector<LONG>{Id(grandchild.Get())}, ChildIds(removed.Get()));
  EXPECT_EQ("kept", Name(kept.Get()));
  LONG x = 0;
  // Parameter x was set only after the store, so after the discard GetInt falls back to the
  // default -1.
  ASSERT_OK(ParamsOf(kept.Get())->GetInt(com::Bstr("x").Get(), -1, &x));
  EXPECT_EQ(-1, x);
  LONG ignored = 0;
  EXPECT_EQ(E_INVALIDARG, added->GetAddress(&ignored)) << "a dropped node's handle fails";
}

TEST_F(DeviceTreeTest, DiscardOnANeverStoredNodeKeepsItAndDropsItsChildren) {
  const auto fresh = CreateChild(Node(kDriverId).Get(), 5, 4);
  ASSERT_OK(fresh->SetName(com::Bstr("fresh").Get()));
  CreateChild(fresh.Get(), 6, 1);
  // With nothing stored to return to, the discard keeps the node's in-memory fields, such as its
  // name, but drops every child created under it.
  ASSERT_OK(fresh->DiscardChanges());
  EXPECT_EQ("fresh", Name(fresh.Get()));
  EXPECT_TRUE(ChildIds(fresh.Get()).empty());
}

TEST_F(DeviceTreeTest, RemovingAChildTakesItsSubtreeAndItsMemberEntries) {
  const auto driver = Node(kDriverId);
  const auto zones = CreateChild(driver.Get(), 43, 0);
  const auto zone = CreateChild(zones.Get(), 13, 1);
  const auto devices = CreateChild(driver.Get(), 43, 0);
  const auto device = CreateChild(devices.Get(), 5, 1);
  const auto input = CreateChild(device.Get(), 6, 1);
  // Both the device and its child input are members of the zone's list 1 when the driver is
  // stored.
  ASSERT_OK(zone->AddMember(1, device.Get()));
  ASSERT_OK(zone->AddMember(1, input.Get()));
  ASSERT_OK(tree_->StoreSubtree(driver.Get()));

  // RemoveChild accepts only a direct child. The device's parent is devices, not the driver, so
  // the driver answers E_INVALIDARG.
  EXPECT_EQ(E_INVALIDARG, driver->RemoveChild(device.Get())) << "not a direct child";
  ASSERT_OK(devices->RemoveChild(device.Get()));
  // Removing the device also removes input: GetNode for input's id now gives no node.
  EXPECT_FALSE(Node(Id(input.Get())));
  com::ComPtr<IBSubDeviceList> members;
  ASSERT_OK(zone->GetMembers(1, members.ReleaseAndGetAddressOf()));
  // The membership entries of both removed nodes are dropped, so the zone's list 1 becomes empty
  // rather than just shorter.
  EXPECT_TRUE(Ids(members.Get()).empty());

  // The removal and the emptied member list reach the file only with this store, as the other
  // core's view shows.
  ASSERT_OK(tree_->StoreSubtree(driver.Get()));
  const auto other = OpenCore();
  EXPECT_FALSE(NodeOf(TreeOf(other).Get(), Id(device.Get())));
  EXPECT_FALSE(NodeOf(TreeOf(other).Get(), Id(input.Get())));
  ASSERT_OK(
      NodeOf(TreeOf(other).Get(), Id(zone.Get()))->GetMembers(1, members.ReleaseAndGetAddressOf()));
  EXPECT_TRUE(Ids(members.Get()).empty());
  other->Shutdown();
}

TEST_F(DeviceTreeTest, MemberListsKeepOrderAndAnswerBothWays) {
  const auto driver = Node(kDriverId);
  const auto zoneA = CreateChild(driver.Get(), 13, 1);
  const auto zoneB = CreateChild(driver.Get(), 13, 2);
  const auto first = CreateChild(driver.Get(), 5, 1);
  const auto second = CreateChild(driver.Get(), 5, 2);

  ASSERT_OK(zoneA->AddMember(1, second.Get()));
  // JoinList called on the member is the mirror of AddMember called on the group: both put the
  // member into the group's list of the given number.
  ASSERT_OK(first->JoinList(1, zoneA.Get()));
  ASSERT_OK(zoneA->AddMember(1, second.Get()));  // already there: keeps its place
  ASSERT_OK(second->JoinList(1, zoneB.Get()));
  ASSERT_OK(second->JoinList(2, zoneB.Get()));

  com::ComPtr<IBSubDeviceList> list;
  ASSERT_OK(zoneA->GetMembers(1, list.ReleaseAndGetAddressOf()));
  // Members keep their insertion order. Adding second a second time does not move it to the end,
  // so the list is {second, first}.
  EXPECT_EQ((std::vector<LONG>{Id(second.Get()), Id(first.Get())}), Ids(list.Get()));
  ASSERT_OK(second->GetGroups(1, list.ReleaseAndGetAddressOf()));
  // GetGroups answers the reverse question for one list number, giving the groups in the order
  // they were joined.
  EXPECT_EQ((std::vector<LONG>{Id(zoneA.Get()), Id(zoneB.Get())}), Ids(list.Get()));
  ASSERT_OK(second->GetGroups(2, list.ReleaseAndGetAddressOf()));
  EXPECT_EQ(std::vector<LONG>{Id(zoneB.Get())}, Ids(list.Get()));
  // A list number that was never used gives an empty list, not an error.
  ASSERT_OK(first->GetGroups(3, list.ReleaseAndGetAddressOf()));
  EXPECT_TRUE(Ids(list.Get()).empty());

  EXPECT_EQ(S_OK, zoneA->RemoveMember(1, second.Get()));
  // Removing a member that is not there answers S_FALSE rather than an error code.
  EXPECT_EQ(S_FALSE, zoneA->RemoveMember(1, second.Get()));
  ASSERT_OK(second->GetGroups(1, list.ReleaseAndGetAddressOf()));
  EXPECT_EQ(std::vector<LONG>{Id(zoneB.Get())}, Ids(list.Get()));

  ASSERT_OK(tree_->StoreSubtree(driver.Get()));
  const auto other = OpenCore();
  ASSERT_OK(
      NodeOf(TreeOf(other).Get(), Id(zoneA.Get()))->GetMembers(1, list.ReleaseAndGetAddressOf()));
  // After the store, only first remains in zoneA's list 1 as the file holds it.
  EXPECT_EQ(std::vector<LONG>{Id(first.Get())}, Ids(list.Get()));
  other->Shutdown();
}

TEST_F(DeviceTreeTest, NodesOfAnotherTreeAreRefused) {
  pyravex::testkit::TempFolder otherFolder;
  host::storage::CreateNewDatabase(otherFolder / "other.db", {});
  host::core::HostCoreOptions options;
  options.database = otherFolder / "other.db";
  // A second database in its own folder gives a core with a separate tree, which also has a driver
  // node with id 1.
  const auto otherCore = host::core::HostCore::Open(options);
  const auto foreign = NodeOf(TreeOf(otherCore).Get(), kDriverId);
  // The foreign node has the same id as the local driver and is still refused. Membership and
  // storing therefore check which tree a node belongs to, not only its id.
  EXPECT_EQ(E_INVALIDARG, Node(kDriverId)->AddMember(1, foreign.Get()));
  EXPECT_EQ(E_INVALIDARG, tree_->StoreSubtree(foreign.Get()));
  EXPECT_EQ(E_POINTER, Node(kDriverId)->JoinList(1, nullptr));
  otherCore->Shutdown();
}

TEST_F(DeviceTreeTest, ListsIndexFromZeroAndRefuseOtherIndexes) {
  com::ComPtr<IBSubDeviceList> drivers;
  ASSERT_OK(tree_->GetDriverList(drivers.ReleaseAndGetAddressOf()));
  com::ComPtr<IUnknown> item;
  // The new database has one driver, so index 0 is the only valid one; index 1 and index -1 are
  // both refused with E_INVALIDARG.
  EXPECT_OK(drivers->GetItem(0, item.ReleaseAndGetAddressOf()));
  EXPECT_EQ(E_INVALIDARG, drivers->GetItem(1, item.ReleaseAndGetAddressOf()));
  EXPECT_EQ(E_INVALIDARG, drivers->GetItem(-1, item.ReleaseAndGetAddressOf()));
}

TEST_F(DeviceTreeTest, ReservedPositionsAnswerNotImplemented) {
  const auto node = Node(kDriverId);
  // Every reserved slot, on the node, on its extended interface and on the tree, answers
  // E_NOTIMPL.
  EXPECT_EQ(E_NOTIMPL, node->Reserved4());
  EXPECT_EQ(E_NOTIMPL, node->Reserved33());
  EXPECT_EQ(E_NOTIMPL, node.As<IBSubDeviceEx>()->Reserved3());
  EXPECT_EQ(E_NOTIMPL, tree_->Reserved4());
}

}  // namespace
