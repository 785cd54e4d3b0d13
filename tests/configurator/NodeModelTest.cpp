// The node model against the host core: creation of existing, nameless and new nodes, addresses,
// ownership, search, writing and deleting.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <mutex>

#include <QTreeWidget>

#include "common/log/CollectorProtocol.h"
#include "common/log/LogCollectorServer.h"

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/framework/GroupNode.h"
#include "configurator/framework/NameTemplate.h"
#include "configurator/framework/NodeTreeItem.h"
#include "testing/Eventually.h"
#include "tests/configurator/support/CaseName.h"
#include "tests/configurator/support/ConfiguratorTest.h"
#include "tests/configurator/support/TestNodes.h"
#include "tests/configurator/support/TreeDescription.h"

namespace pyratune {
namespace {

using testing_support::AddHostNode;
using testing_support::ChildAddresses;
using testing_support::NodeEvents;
using testing_support::TTestDevice;
using testing_support::TTestDriver;
using testing_support::TTestList;
using testing_support::TTestRoot;

// Each test builds a fresh TTestRoot over the host site and checks the node objects it reads, or
// those created through the test classes.
class NodeModelTest : public testing_support::ConfiguratorTest {
 protected:
  // The host node of the test driver's list.
  com::ComPtr<IBSubDevice> ListHost() { return GetGroupNode(0, *site_.Driver().Get()); }

  // The root's first child is cast to the test driver without a check, so this is only valid for a
  // root that has read at least one driver.
  static TTestList& ListOf(TTestRoot& root) {
    return *static_cast<TTestDriver*>(root.GetChild(0))->List;
  }
};

TEST_F(NodeModelTest, AnExistingHostNodeIsReadWithItsNameAddressAndKindAndIsNotModified) {
  // The node exists in the host before the root is built, so it is read rather than created.
  AddHostNode(*ListHost().Get(), host::node_kind::kInput, 4, "Вход 4");
  const auto root = TTestRoot::New();

  const TCustomNodeData& device = *ListOf(*root).GetChild(0);
  EXPECT_EQ(device.Name, "Вход 4");
  EXPECT_EQ(device.Address, 4);
  EXPECT_EQ(device.Kind, host::node_kind::kInput);
  EXPECT_FALSE(device.IsModified());
  EXPECT_EQ(device.Driver, root->GetChild(0));
  // The device's owner device is the list's owner, so it resolves to the driver.
  EXPECT_EQ(device.OwnerDevice, root->GetChild(0)) << "a list's owner is its parent, the driver";
}

TEST_F(NodeModelTest, ANamelessHostNodeIsReadAsNewAndComesUpModified) {
  // An empty name is what marks the host node as nameless; its address 6 still comes from the
  // host.
  AddHostNode(*ListHost().Get(), host::node_kind::kDevice, 6, "");
  const auto root = TTestRoot::New();

  const TCustomNodeData& device = *ListOf(*root).GetChild(0);
  EXPECT_EQ(device.Name, "Устройство 06") << "the template, expanded for the host's address";
  EXPECT_EQ(device.Address, 6);
  EXPECT_TRUE(device.IsModified()) << "so that the next save writes it back";
}

TEST_F(NodeModelTest, ANamelessListNodeStillLoadsItsItems) {
  const auto listHost = ListHost();
  // The list's host node loses its name; the list then shows its default name and is marked
  // modified, yet its items are still read.
  host::SetNodeName(*listHost.Get(), "");
  AddHostNode(*listHost.Get(), host::node_kind::kDevice, 2, "Прибор");
  const auto root = TTestRoot::New();

  const TTestList& list = ListOf(*root);
  EXPECT_EQ(list.Name, "Список");
  EXPECT_TRUE(list.IsModified());
  ASSERT_EQ(list.GetChildCount(), 1u);
  EXPECT_EQ(list.GetChild(0)->Name, "Прибор");
}

struct NewAddressCase {
  const char* Description;
  // Existing are host children added before the root is built.
  std::vector<LONG> Existing;
  LONG Requested;  // -1: none
  LONG Expected;
};

class NewDeviceAddressTest : public NodeModelTest,
                             public ::testing::WithParamInterface<NewAddressCase> {};

TEST_P(NewDeviceAddressTest, ANewDeviceTakesTheFreeAddressUnlessGivenOne) {
  const NewAddressCase& c = GetParam();
  for (const LONG address : c.Existing)
    AddHostNode(*ListHost().Get(), host::node_kind::kDevice, address, "Прибор");
  const auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);

  // true creates a new node with a host node of its own; c.Requested is passed on as given.
  TDeviceNodeData* device = TTestDevice::Class.CreateAddressed(nullptr, &list, true, c.Requested);

  EXPECT_EQ(device->Address, c.Expected) << c.Description;
  // The name follows the expected address through the two-digit template; for example, address 3
  // gives "Устройство 03".
  EXPECT_EQ(device->Name, "Устройство " + Expand(c.Expected, 2)) << c.Description;
  EXPECT_TRUE(device->IsModified());
  EXPECT_EQ(device->Kind, host::node_kind::kDevice) << "kind 0 becomes a device";
  // The parent of the new host node is the list's host node, compared by id.
  EXPECT_EQ(host::NodeId(*host::NodeParent(*device->SubDevice.Get()).Get()),
            host::NodeId(*ListHost().Get()))
      << "the host node is created below the list's";
}

// The lowest free address wins, filling a gap such as 2 between 1 and 3. An explicit address is
// kept even when a child already holds it, so a duplicate is possible.
INSTANTIATE_TEST_SUITE_P(
    Addresses, NewDeviceAddressTest,
    ::testing::Values(NewAddressCase{"after children at 1 and 2", {1, 2}, -1, 3},
                      NewAddressCase{"into a gap", {1, 3}, -1, 2},
                      NewAddressCase{"the first address of an empty list", {}, -1, 1},
                      NewAddressCase{"an explicit address is kept", {1, 2}, 5, 5},
                      NewAddressCase{"an explicit address may be taken", {1, 2}, 2, 2}),
    testing_support::ByDescription());

struct FreeAddressCase {
  const char* Description;
  LONG Min;
  LONG Max;
  std::vector<LONG> Used;
  LONG Expected;
};

class FreeAddressTest : public NodeModelTest,
                        public ::testing::WithParamInterface<FreeAddressCase> {};

TEST_P(FreeAddressTest, GivesTheLowestUnusedAddressInRange) {
  const FreeAddressCase& c = GetParam();
  const auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);
  // The minimum is set as a field and the maximum through SetMaxAddress.
  list.MinAddress = c.Min;
  list.SetMaxAddress(c.Max);
  // As the controller's CreateChild does: an address of 0 would be taken for "none yet".
  for (const LONG address : c.Used)
    TTestDevice::Class.CreateAddressed(nullptr, &list, true, address)->Address = address;

  // Returns the lowest address in the inclusive range from MinAddress to MaxAddress that no child
  // uses, or -1 when none is free.
  EXPECT_EQ(list.GetFreeAddress(), c.Expected) << c.Description;
  for (const LONG address : c.Used)
    EXPECT_TRUE(list.IsAddressUsed(address)) << c.Description;
}

// Addresses outside the range are ignored, so a child at 0 does not block 1 to 2. A maximum below
// the minimum gives -1, as does a range consisting only of 2147483647 once that address is used.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FreeAddressTest,
    ::testing::Values(
        FreeAddressCase{"the one between two used", 1, 3, {1, 3}, 2},
        FreeAddressCase{"all used", 1, 3, {1, 2, 3}, -1},
        FreeAddressCase{"maximum below minimum", 5, 4, {}, -1},
        FreeAddressCase{"an empty list", 1, 10, {}, 1},
        FreeAddressCase{"a used address outside the range", 1, 2, {0, 1}, 2},
        FreeAddressCase{"the very last address", 2147483646, 2147483647, {2147483646}, 2147483647},
        FreeAddressCase{
            "none at the top of the address space", 2147483647, 2147483647, {2147483647}, -1}),
    testing_support::ByDescription());

TEST_F(NodeModelTest, AddressRangeIsInclusiveAtBothEnds) {
  const auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);
  list.MinAddress = 3;
  list.SetMaxAddress(5);
  // Both ends count as in range: with limits 3 to 5, only 2 and 6 fall outside.
  EXPECT_FALSE(list.IsAddressInRange(2));
  EXPECT_TRUE(list.IsAddressInRange(3));
  EXPECT_TRUE(list.IsAddressInRange(5));
  EXPECT_FALSE(list.IsAddressInRange(6));
}

TEST_F(NodeModelTest, DestroyingTheRootDestroysEveryNodeOnce) {
  for (LONG address = 1; address <= 3; ++address)
    AddHostNode(*ListHost().Get(), host::node_kind::kDevice, address, "Прибор");
  auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);
  // -1 lets the nested device take the first free address below the first device.
  TTestDevice::Class.CreateAddressed(nullptr, list.GetChild(0), true, -1);  // nested

  root.reset();

  // Each node is destroyed once: 1 + 1 + 3 + 1 = 6.
  EXPECT_EQ(NodeEvents::Destroyed, 1 + 1 + 3 + 1) << "driver, list, three devices, one nested";
}

TEST_F(NodeModelTest, ADestroyedChildLeavesItsParentsChildren) {
  for (LONG address = 1; address <= 3; ++address)
    AddHostNode(*ListHost().Get(), host::node_kind::kDevice, address, "Прибор");
  const auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);
  TCustomNodeData* middle = list.GetChild(1);
  TTestDevice::Class.CreateAddressed(nullptr, middle, true, -1);

  // Deleting a child directly also unlinks it from its parent, so the list is left with addresses
  // 1 and 3.
  delete middle;

  EXPECT_EQ(NodeEvents::Destroyed, 2) << "the device and its child";
  EXPECT_EQ(ChildAddresses(list), (std::vector<LONG>{1, 3}));
}

TEST_F(NodeModelTest, RemoveChildGivesTheFormerIndexAndFreesOnlyWhenAsked) {
  for (LONG address = 1; address <= 3; ++address)
    AddHostNode(*ListHost().Get(), host::node_kind::kDevice, address, "Прибор");
  const auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);
  // kept takes ownership of the last child, so it is freed at the end of the test even though it
  // is removed without freeing.
  std::unique_ptr<TCustomNodeData> kept(list.GetChild(2));

  // RemoveChild returns the index the child had; false leaves the object alive.
  EXPECT_EQ(list.RemoveChild(kept.get(), false), 2);
  EXPECT_EQ(list.RemoveChild(kept.get(), false), -1) << "no longer a child";
  // true frees the removed child, which makes the one destruction counted so far; kept is still
  // alive at this point.
  EXPECT_EQ(list.RemoveChild(list.GetChild(0), true), 0);
  EXPECT_EQ(NodeEvents::Destroyed, 1);
  EXPECT_EQ(ChildAddresses(list), (std::vector<LONG>{2}));
}

TEST_F(NodeModelTest, SearchesGoDepthFirstAndTakeTheFirstMatch) {
  const auto listHost = ListHost();
  // The nested host node shares its name with the second device's host node, to show which match a
  // search returns.
  const auto first = AddHostNode(*listHost.Get(), host::node_kind::kDevice, 1, "Прибор 1");
  const auto nested = AddHostNode(*first.Get(), host::node_kind::kDevice, 1, "Двойник");
  AddHostNode(*listHost.Get(), host::node_kind::kDevice, 2, "Двойник");
  // The test devices load no host children of their own: the nested one joins through the model.
  const auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);
  TCustomNodeData* nestedNode =
      TTestDevice::Class.CreateAddressed(nested, list.GetChild(0), false, -1);

  // The search enters the first device's children before it moves on to the second device.
  EXPECT_EQ(list.FindByName("Двойник"), nestedNode) << "inside the first device before the second";
  EXPECT_EQ(root->FindByName("Двойник"), nestedNode);
  EXPECT_EQ(root->FindByName("двойник"), nullptr) << "case-sensitive";
  EXPECT_EQ(root->FindById(host::NodeId(*nested.Get())), nestedNode);
  EXPECT_EQ(root->FindById(-5), nullptr);
  // An address that no child of the list has gives nullptr.
  EXPECT_EQ(list.FindChildByAddress(2), list.GetChild(1));
  EXPECT_EQ(list.FindChildByAddress(7), nullptr);
}

TEST_F(NodeModelTest, SaveWritesNameKindAndAddressAndDeleteRemovesTheHostNode) {
  const auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);
  TCustomNodeData* device = TTestDevice::Class.CreateAddressed(nullptr, &list, true, 4);
  device->Name = "Датчик";
  device->Kind = host::node_kind::kOutput;
  // Name, kind and address are changed in memory only; the host node sees them once Save runs.
  device->Address = 8;

  // Save copies the name, kind and address into the host node and clears the modified flag.
  device->Save();

  IBSubDevice& host = *device->SubDevice.Get();
  EXPECT_FALSE(device->IsModified());
  EXPECT_EQ(host::NodeName(host), "Датчик");
  EXPECT_EQ(host::NodeKind(host), host::node_kind::kOutput);
  EXPECT_EQ(host::NodeAddress(host), 8);

  const LONG id = device->GetId();
  device->SetModified(true);
  // Delete removes the host node and clears the modified flag even though it was just set.
  device->Delete();
  EXPECT_FALSE(device->IsModified());
  EXPECT_FALSE(site_.Node(id)) << "the host node is gone";
  EXPECT_TRUE(host::NodeChildren(*ListHost().Get()).empty());
}

// For a list, Save writes the name but not the address, so 77 never reaches the host.
TEST_F(NodeModelTest, AListSavesOnlyItsName) {
  const auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);
  list.Name = "Другое имя";
  list.Address = 77;
  list.Save();
  EXPECT_EQ(host::NodeName(*ListHost().Get()), "Другое имя");
  EXPECT_NE(host::NodeAddress(*ListHost().Get()), 77);
}

TEST_F(NodeModelTest, ADeviceWithoutHostParentIsCreatedBelowItsOwnerDevice) {
  const auto root = TTestRoot::New();
  TCustomNodeData& driver = *root->GetChild(0);
  // A list object that mirrors no host node; its owner device is the driver.
  TTestList* bare = RunCreation(std::make_unique<TTestList>(),
                                [&](TTestList& list) { list.Create(nullptr, &driver, true); });

  TCustomNodeData* device = TTestDevice::Class.CreateAddressed(nullptr, bare, true, -1);

  // With no host node on the list, the new device's host node is created below the driver's host
  // node.
  EXPECT_EQ(host::NodeId(*host::NodeParent(*device->SubDevice.Get()).Get()),
            host::NodeId(*site_.Driver().Get()));
}

TEST_F(NodeModelTest, CreateNewAtKeepsTheKindItWasGiven) {
  const auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);
  TTestDevice* device = RunCreation(std::make_unique<TTestDevice>(), [&](TTestDevice& node) {
    node.Kind = host::node_kind::kZone;
    // CreateNewAt keeps the kind set beforehand instead of replacing it, and places the new device
    // at address 9 under the list.
    node.CreateNewAt(nullptr, 9, &list);
  });
  EXPECT_EQ(device->Address, 9);
  EXPECT_EQ(device->Kind, host::node_kind::kZone);
  EXPECT_EQ(host::NodeKind(*device->SubDevice.Get()), host::node_kind::kZone);
  EXPECT_TRUE(device->IsModified());
  EXPECT_EQ(list.GetChild(0), device);
}

TEST_F(NodeModelTest, AListLoadsAllItsHostChildrenInAddressOrder) {
  const auto listHost = ListHost();
  // The host nodes are added out of order, and a zone is added among them.
  for (const LONG address : {5, 2, 9, 1})
    AddHostNode(*listHost.Get(), host::node_kind::kDevice, address, "Прибор");
  AddHostNode(*listHost.Get(), host::node_kind::kZone, 3, "Зона");

  const auto all = TTestRoot::New();
  // The list sorts by address and, with no item kind set, also loads the zone: 1, 2, 3, 5, 9.
  EXPECT_EQ(ChildAddresses(ListOf(*all)), (std::vector<LONG>{1, 2, 3, 5, 9}));
}

// A device that cannot be read at host address 3.
class TBrokenDevice : public TTestDevice {
 public:
  // A factory that creates TBrokenDevice objects.
  static const DeviceNodeFactory Class;
  void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) override {
    // Only an existing host node at address 3 fails; a new device has a null host node and is
    // created as usual.
    if (subDevice && host::NodeAddress(*subDevice.Get()) == 3)
      throw std::runtime_error("unreadable");
    TTestDevice::Create(std::move(subDevice), parent, isNew);
  }
};
const DeviceNodeFactory TBrokenDevice::Class{"TBrokenDevice", &CreateDeviceNode<TBrokenDevice>};

// A list whose items are TBrokenDevices.
class TBrokenList : public TTestList {
 public:
  // Setting ItemClass makes the list create each loaded item through TBrokenDevice.
  TBrokenList() { ItemClass = &TBrokenDevice::Class; }
};

TEST_F(NodeModelTest, AListThatFailsToLoadAnItemKeepsTheItemsBeforeItAndSaysSoInTheLog) {
  const auto listHost = ListHost();
  for (const LONG address : {4, 3, 2, 1})
    AddHostNode(*listHost.Get(), host::node_kind::kDevice, address, "Прибор");
  const auto root = TTestRoot::New();

  TBrokenList* list = RunCreation(std::make_unique<TBrokenList>(), [&](TBrokenList& node) {
    node.Create(listHost, root->GetChild(0), false);
  });

  // Loading goes in address order 1, 2, 3 and stops at the failure at 3, so 4 is never loaded, and
  // the error is written to the diagnostic log.
  EXPECT_EQ(ChildAddresses(*list), (std::vector<LONG>{1, 2}));
  EXPECT_NE(DiagnosticLog().find("TListNodeData.GetData: Exception"), std::string::npos);
}

TEST_F(NodeModelTest, AListWithAnItemKindLoadsOnlyThatKind) {
  const auto listHost = ListHost();
  AddHostNode(*listHost.Get(), host::node_kind::kDevice, 1, "Прибор");
  AddHostNode(*listHost.Get(), host::node_kind::kZone, 2, "Зона");
  const auto root = TTestRoot::New();

  TTestList* zonesOnly = RunCreation(std::make_unique<TTestList>(), [&](TTestList& node) {
    // The item kind is set before Create, which reads the host children, so only zone nodes become
    // items.
    node.ItemKind = host::node_kind::kZone;
    node.Create(listHost, root->GetChild(0), false);
  });

  ASSERT_EQ(zonesOnly->GetChildCount(), 1u);
  EXPECT_EQ(zonesOnly->GetChild(0)->Name, "Зона");
}

TEST_F(NodeModelTest, AddToTreeMirrorsTheSubtreeBelowTheParentsTreeNode) {
  const auto root = TTestRoot::New();
  TTestList& list = ListOf(*root);
  TCustomNodeData* device = TTestDevice::Class.CreateAddressed(nullptr, &list, true, 2);
  TTestDevice::Class.CreateAddressed(nullptr, device, true, 1);
  QTreeWidget view;
  // The QTreeWidget takes ownership of the item once it is added as a top-level item.
  auto* listNode = new NodeTreeItem(list);
  list.SetTreeNode(listNode);
  view.addTopLevelItem(listNode);

  // With a null parent no tree item is made.
  device->AddToTree(nullptr);
  EXPECT_EQ(device->GetTreeNode(), nullptr) << "no parent: nothing";
  device->AddToTree(&list);

  ASSERT_NE(device->GetTreeNode(), nullptr);
  EXPECT_EQ(device->GetTreeNode()->ParentNode(), listNode);
  EXPECT_EQ(device->GetTreeNode()->Data(), device);
  EXPECT_EQ(device->GetTreeNode()->Text(), "Устройство 02");
  ASSERT_EQ(device->GetTreeNode()->childCount(), 1);
  EXPECT_EQ(device->GetTreeNode()->ChildNode(0)->Data(), device->GetChild(0));
  // The list item is top-level at level 0, the device at 1 and its child at 2, so the whole
  // subtree was mirrored.
  EXPECT_EQ(device->GetChild(0)->GetTreeNode()->Level(), 2);
}

TEST_F(NodeModelTest, GetGroupNodeFindsTheListsFirstMemberOrCreatesIt) {
  const auto driver = site_.Driver();
  // The first call finds no member of group 5 below the driver, so it creates a list host node and
  // adds it to the group.
  const auto created = GetGroupNode(5, *driver.Get());

  EXPECT_EQ(host::NodeKind(*created.Get()), host::node_kind::kList);
  EXPECT_EQ(host::NodeMembers(*driver.Get(), 5).size(), 1u);
  EXPECT_EQ(host::NodeId(*GetGroupNode(5, *driver.Get()).Get()), host::NodeId(*created.Get()))
      << "the second call finds the member";
  // The second call does not add a host node, so the driver still has a single child.
  EXPECT_EQ(host::NodeChildren(*driver.Get()).size(), 1u);
}

TEST_F(NodeModelTest, TheRootListsTheDriverNodesOfItsTypeOnly) {
  const auto hostRoot = site_.Node(0);
  // Together with the driver already in the site, the root sees two drivers of type 268; the
  // type-300 driver is skipped.
  host::CreateChildNode(*hostRoot.Get(), 26, 268);  // a second driver of type 268
  host::CreateChildNode(*hostRoot.Get(), 26, 300);  // another driver type
  const auto root = TTestRoot::New();

  ASSERT_EQ(root->GetChildCount(), 2u);
  for (const TCustomNodeData* driver : root->Children()) {
    EXPECT_EQ(driver->Driver, driver) << "a driver is its own driver";
    EXPECT_EQ(static_cast<const TDrvNodeData*>(driver)->DrvsNode, root.get());
    EXPECT_EQ(driver->Parent(), root.get());
  }
}

TEST_F(NodeModelTest, WithoutTheConfiguratorsCoreTheRootHasNoDrivers) {
  SetConfiguratorCore(nullptr);
  const auto root = TTestRoot::New();
  EXPECT_EQ(root->GetChildCount(), 0u);
}

// A driver factory that always throws, so the root's reading of its drivers fails.
TDrvNodeData* CreateNoDriver(com::ComPtr<IBSubDevice>, TCustomNodeData*, bool) {
  throw std::runtime_error("this driver cannot be read");
}
const DriverNodeFactory kUnreadableDriver{"TUnreadableDriver", &CreateNoDriver};

TEST_F(NodeModelTest, ARootThatCannotReadItsDriversTellsTheLogCollector) {
  // A short folder of its own: the collector's socket path must fit a socket address.
  std::string folder = (std::filesystem::temp_directory_path() / "pyratune-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  // The old value is copied because setenv may invalidate the pointer getenv returned.
  const std::string saved = previous ? previous : "";
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  std::mutex lock;
  std::vector<std::string> messages;
  {
    // The callback may run outside the test's thread, so messages is read and written only under
    // lock.
    logging::LogCollectorServer collector(logging::CollectorSocketPath(),
                                          [&](const std::string& message) {
                                            std::lock_guard guard(lock);
                                            messages.push_back(message);
                                          });
    // No driver can be created, so the root ends up empty and the error goes to the collector.
    const auto root = TTestRoot::New(kUnreadableDriver);
    EXPECT_EQ(root->GetChildCount(), 0u);
    // The check is retried through Eventually because the message reaches the collector through
    // its socket and callback, not within this call.
    EXPECT_TRUE(pyravex::testkit::Eventually([&] {
      std::lock_guard guard(lock);
      return std::any_of(messages.begin(), messages.end(), [](const std::string& message) {
        return message.find("TDrvsNodeData.GetData") != std::string::npos &&
               message.find("An error has occurred in TDrvsNodeData.GetData") !=
                   std::string::npos &&
               message.find("Error") != std::string::npos;
      });
    }));
  }
  // The inner scope has already closed the collector, so the environment is restored and the
  // folder removed only after the socket is gone.
  if (previous)
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pyratune
