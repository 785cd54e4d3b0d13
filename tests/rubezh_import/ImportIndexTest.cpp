// The import's indexes against the walks they replace: the same node for every key, also when
// identifiers and zone numbers repeat.
#include <gtest/gtest.h>

#include "common/host/NodeKinds.h"
#include "configurator/rubezh/import/DeviceIndex.h"
#include "configurator/rubezh/import/ZoneIndex.h"
#include "tests/rubezh_import/support/ImportFixture.h"

namespace pyratune::import_testing {
namespace {

namespace kind = host::node_kind;
using testing_support::AddHostNode;
using testing_support::ParameterDocument;
using testing_support::SetHostString;

// The first item below `node` in pre-order whose identifier is `guid`.
TRubezhItem* FirstInPreOrder(const TCustomNodeData& node, const std::string& guid) {
  for (TCustomNodeData* child : node.Children()) {
    auto* item = dynamic_cast<TRubezhItem*>(child);
    if (item && item->Guid == guid)
      return item;
    if (TRubezhItem* found = FirstInPreOrder(*child, guid))
      return found;
  }
  return nullptr;
}

// What a zone takes in for an identifier: per top-level item, the item itself when it carries the
// identifier, else the first below it in pre-order.
std::vector<TRubezhItem*> MembersPerTopLevelItem(const TCustomNodeData& list,
                                                 const std::string& guid) {
  std::vector<TRubezhItem*> members;
  for (TCustomNodeData* top : list.Children()) {
    auto* item = dynamic_cast<TRubezhItem*>(top);
    if (item && item->Guid == guid)
      members.push_back(item);
    else if (TRubezhItem* found = FirstInPreOrder(*top, guid))
      members.push_back(found);
  }
  return members;
}

class ImportIndexTest : public ImportFixture {
 protected:
  com::ComPtr<IBSubDevice> AddDevice(IBSubDevice& parent, LONG address, const std::string& name,
                                     const std::string& guid) {
    auto node = AddHostNode(parent, kind::kDevice, address, name);
    if (!guid.empty())
      SetHostString(*node.Get(), "parameters", ParameterDocument({{"GUID", guid}}));
    return node;
  }
};

TEST_F(ImportIndexTest, FindsTheItemThatAWalkInPreOrderFindsFirst) {
  Close();
  const auto lists = testing_support::AddRubezhLists(*site_.Driver().Get());
  const std::string x = TestGuid(1), y = TestGuid(2), z = TestGuid(3);
  // A (x) > A1 (y) > A11 (x);  B (y) > B1 (x), B2 (x);  C () > C1 (z);  D (x)
  IBSubDevice& devices = *lists.Devices.Get();
  const auto a = AddDevice(devices, 1, "A", x);
  const auto a1 = AddDevice(*a.Get(), 1, "A1", y);
  AddDevice(*a1.Get(), 1, "A11", x);
  const auto b = AddDevice(devices, 2, "B", y);
  AddDevice(*b.Get(), 1, "B1", x);
  AddDevice(*b.Get(), 2, "B2", x);
  const auto c = AddDevice(devices, 3, "C", "");
  AddDevice(*c.Get(), 1, "C1", z);
  AddDevice(devices, 4, "D", x);
  Open();

  const DeviceIndex index(Devices());
  // One vector for every question, as a zone's import keeps one: each answer replaces the last.
  std::vector<TRubezhItem*> members{nullptr, nullptr, nullptr, nullptr};
  for (const std::string& guid : {x, y, z, TestGuid(4)}) {
    EXPECT_EQ(index.Find(guid), FirstInPreOrder(Devices(), guid)) << guid;
    rubezh::TRubezhConfig record;
    record.Guid = guid;
    index.ZoneMembersFor(record, members);
    EXPECT_EQ(members, MembersPerTopLevelItem(Devices(), guid)) << guid;
  }
  EXPECT_EQ(index.Find(x)->Name, "A");
  EXPECT_EQ(index.Find(y)->Name, "A1");
  rubezh::TRubezhConfig carriedThrice;
  carriedThrice.Guid = x;
  index.ZoneMembersFor(carriedThrice, members);
  EXPECT_EQ(members.size(), 3u) << "A, B1 and D";
  EXPECT_EQ(index.Find(""), nullptr) << "an empty identifier finds nothing, though C has it";
}

TEST_F(ImportIndexTest, LeavesOutTheSubtreesOfExcludedNodes) {
  Close();
  const auto lists = testing_support::AddRubezhLists(*site_.Driver().Get());
  const std::string x = TestGuid(1);
  const auto a = AddDevice(*lists.Devices.Get(), 1, "A", TestGuid(9));
  AddDevice(*a.Get(), 1, "A1", x);
  AddDevice(*lists.Devices.Get(), 2, "B", x);
  Open();

  const DeviceIndex index(Devices(), {Devices().GetChild(0)});
  EXPECT_EQ(index.Find(x)->Name, "B");
  EXPECT_EQ(index.Find(TestGuid(9)), nullptr);
}

TEST_F(ImportIndexTest, ZoneNumberFindsTheFirstZoneOfTheListWithIt) {
  Close();
  const auto lists = testing_support::AddRubezhLists(*site_.Driver().Get());
  AddHostNode(*lists.Zones.Get(), kind::kZone, 5, "Пятая первая");
  AddHostNode(*lists.Zones.Get(), kind::kZone, 3, "Третья");
  AddHostNode(*lists.Zones.Get(), kind::kZone, 5, "Пятая вторая");
  Open();

  const ZoneIndex index(Zones());
  for (const LONG number : {3, 5, 7}) {
    TCustomNodeData* first = Zones().FindChildByAddress(number);
    EXPECT_EQ(index.Find(number), first) << number;
  }
  EXPECT_NE(index.Find(5), nullptr);
}

}  // namespace
}  // namespace pyratune::import_testing
