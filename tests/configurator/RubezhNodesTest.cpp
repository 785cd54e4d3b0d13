// The Rubezh nodes against the host core: the driver's three sub-nodes, its settings, and the items
// with their parameter documents and indicators.
#include <gtest/gtest.h>

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/framework/FrameClasses.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/rubezh/RubezhDescriptions.h"
#include "configurator/rubezh/RubezhFrameClasses.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/TRubezhList.h"
#include "configurator/rubezh/TRubezhOptions.h"
#include "configurator/rubezh/TRubezhs.h"
#include "configurator/rubezh/reader/DevTypeCatalogue.h"
#include "tests/configurator/support/CaseName.h"
#include "tests/configurator/support/ConfiguratorTest.h"
#include "tests/configurator/support/TestWindow.h"
#include "tests/configurator/support/TreeDescription.h"

namespace pyratune {
namespace {

namespace kind = host::node_kind;
using testing_support::AddHostNode;
using testing_support::AddRubezhLists;
using testing_support::ByDescription;
using testing_support::ChildAddresses;
using testing_support::HostString;
using testing_support::ParameterDocument;
using testing_support::SetHostString;

// A type identifier of the catalogue's first group.
std::string FirstGroupType() {
  // Copies the first identifier of catalogue group 1. The tests rely on that group being
  // non-empty, because front() on an empty range is undefined.
  return std::string(rubezh::TypeGroupEntries(1).front());
}

// Open builds the tree root, and the other helpers reach into it by child position. They are valid
// only after Open, and only while the expected children exist.
class RubezhNodesTest : public testing_support::ConfiguratorTest {
 protected:
  void Open() { root_ = TRubezhs::New(); }
  // This is an unchecked static_cast of child 0. It holds only when the root has a child, which is
  // not so without a configurator core.
  TRubezhDrv& Driver() { return *static_cast<TRubezhDrv*>(root_->GetChild(0)); }
  TRubezhList& Devices() { return *Driver().DevicesNode; }
  TRubezhItem& Item(TCustomNodeData& parent, std::size_t index) {
    return *static_cast<TRubezhItem*>(parent.GetChild(index));
  }

  // The fixture owns the root, and resetting it is how a test closes the configurator without
  // saving.
  std::unique_ptr<TRubezhs> root_;
};

TEST_F(RubezhNodesTest, FirstOpeningCreatesTheSettingsTheDeviceListAndTheZoneList) {
  // The driver's host node is taken before Open and has no sub-nodes yet. Open must create all
  // three.
  const auto driverHost = site_.Driver();
  Open();

  const auto children = host::NodeChildren(*driverHost.Get());
  ASSERT_EQ(children.size(), 3u);
  struct Expected {
    LONG List;
    LONG Kind;
    const char* Name;
    LONG Image;
    const PageClass* Page;
  };
  // List is the host member list passed to NodeMembers. The settings node sits in list 3 yet is
  // child 0, while devices (list 0) and zones (list 1) follow it. Child order therefore differs
  // from list numbering.
  const Expected expected[] = {{3, kind::kDriverSettings, "Настройки", 0, &kFormRubezhDrvOp},
                               {0, kind::kList, "Приборы", 5, &kFrmDeviceDefault},
                               {1, kind::kList, "Зоны", 13, &kFrmDeviceDefault}};
  ASSERT_EQ(Driver().GetChildCount(), 3u);
  for (std::size_t index = 0; index < 3; ++index) {
    const Expected& e = expected[index];
    const auto members = host::NodeMembers(*driverHost.Get(), e.List);
    ASSERT_EQ(members.size(), 1u) << e.Name;
    IBSubDevice& member = *members.front().Get();
    // The single member of each list and the child at the same position must be the same host
    // node, compared by id.
    EXPECT_EQ(host::NodeId(member), host::NodeId(*children[index].Get())) << e.Name;
    EXPECT_EQ(host::NodeKind(member), e.Kind) << e.Name;
    EXPECT_EQ(host::NodeName(member), e.Name) << e.Name;
    const TCustomNodeData& node = *Driver().GetChild(index);
    EXPECT_EQ(node.GetId(), host::NodeId(member)) << e.Name;
    EXPECT_EQ(node.Name, e.Name);
    EXPECT_EQ(node.ImageIndex, e.Image) << e.Name;
    EXPECT_EQ(node.FrameClass, e.Page) << e.Name;
    // Sub-nodes that Open had to create count as modified, so a later save writes them.
    EXPECT_TRUE(node.IsModified()) << e.Name << " is new";
  }
  EXPECT_EQ(Driver().OptionsNode, Driver().GetChild(0));
  EXPECT_EQ(Driver().DevicesNode, Driver().GetChild(1));
  EXPECT_EQ(Driver().ZonesNode, Driver().GetChild(2));
}

TEST_F(RubezhNodesTest, TheDriverAndTheRootCarryTheirClassParameters) {
  Open();
  EXPECT_EQ(root_->Name, "Драйверы");
  EXPECT_EQ(root_->DriverTypeNumber, 268);
  EXPECT_EQ(root_->FrameClass, &kFrmDeviceDefault);
  EXPECT_EQ(Driver().Name, "Драйвер 268");
  EXPECT_EQ(Driver().Description, "Драйвер \"Велантис-2 - Рубеж\"");
  EXPECT_EQ(Driver().ImageIndex, 26);
  // The driver points to itself as Driver. Its device list points back to it both as Driver and as
  // OwnerDevice.
  EXPECT_EQ(Driver().Driver, &Driver());
  EXPECT_EQ(Driver().DrvsNode, root_.get());
  EXPECT_EQ(Driver().FrameClass, &kFrmDeviceDefault);
  EXPECT_EQ(Devices().Driver, &Driver());
  EXPECT_EQ(Devices().OwnerDevice, &Driver());
}

TEST_F(RubezhNodesTest, ExistingSubNodesAreFoundAgain) {
  const auto driverHost = site_.Driver();
  // The three sub-nodes exist on the host before Open. Open must adopt them rather than add more,
  // so the count stays 3 and the adopted device list is not modified.
  const auto lists = AddRubezhLists(*driverHost.Get());
  Open();
  EXPECT_EQ(host::NodeChildren(*driverHost.Get()).size(), 3u);
  EXPECT_EQ(Driver().OptionsNode->GetId(), host::NodeId(*lists.Settings.Get()));
  EXPECT_EQ(Devices().GetId(), host::NodeId(*lists.Devices.Get()));
  EXPECT_EQ(Driver().ZonesNode->GetId(), host::NodeId(*lists.Zones.Get()));
  EXPECT_FALSE(Devices().IsModified());
}

TEST_F(RubezhNodesTest, SettingsWithoutStoredParametersShowTheDefaults) {
  AddRubezhLists(*site_.Driver().Get());
  Open();
  const TRubezhOptions& options = *Driver().OptionsNode;
  // A settings node that holds no stored parameters yields these defaults for every field.
  EXPECT_EQ(options.Ip, "127.0.0.1");
  EXPECT_EQ(options.PortServer, 8096);
  EXPECT_EQ(options.PortClient, 8097);
  EXPECT_FALSE(options.Logging);
  EXPECT_EQ(options.ConfigText, "");
  EXPECT_EQ(options.Kind, kind::kDriverSettings);
}

// The same defaults hold when Open itself has to create the settings node.
TEST_F(RubezhNodesTest, BrandNewSettingsShowTheDefaultsToo) {
  Open();
  const TRubezhOptions& options = *Driver().OptionsNode;
  EXPECT_EQ(options.Ip, "127.0.0.1");
  EXPECT_EQ(options.PortServer, 8096);
  EXPECT_EQ(options.PortClient, 8097);
}

TEST_F(RubezhNodesTest, SettingsAreReadFromAndWrittenToTheSettingsNode) {
  const auto lists = AddRubezhLists(*site_.Driver().Get());
  IBSubDevice& settings = *lists.Settings.Get();
  SetHostString(settings, "ip", "10.1.2.3");
  SetHostString(settings, "config", "<config/>");
  // Integer and flag parameters are written through the node's parameter object, while strings go
  // through SetHostString.
  host::WriteIntParam(*host::NodeParams(settings).Get(), "portserver", 9100);
  host::WriteFlagParam(*host::NodeParams(settings).Get(), "logging", true);
  Open();
  TRubezhOptions& options = *Driver().OptionsNode;
  EXPECT_EQ(options.Ip, "10.1.2.3");
  EXPECT_EQ(options.ConfigText, "<config/>");
  EXPECT_EQ(options.PortServer, 9100);
  // portclient was never stored, so it keeps its default of 8097 even though the other fields are
  // read from the host.
  EXPECT_EQ(options.PortClient, 8097);
  EXPECT_TRUE(options.Logging);

  // Only the client port and logging are edited. The checks after Save show these reach the host
  // while ip and config keep their stored values.
  options.PortClient = 9200;
  options.Logging = false;
  options.Save();

  const auto params = host::NodeParams(settings);
  EXPECT_EQ(host::ReadIntParam(*params.Get(), "portclient", 0), 9200);
  EXPECT_FALSE(host::ReadFlagParam(*params.Get(), "logging", true));
  EXPECT_EQ(host::ReadStringParam(*params.Get(), "ip", ""), "10.1.2.3");
  EXPECT_EQ(host::ReadStringParam(*params.Get(), "config", "-"), "<config/>");
}

TEST_F(RubezhNodesTest, AnItemReadsItsParametersIndicatorsAndKind) {
  const auto lists = AddRubezhLists(*site_.Driver().Get());
  const auto device = AddHostNode(*lists.Devices.Get(), kind::kInput, 7, "Вход");
  // ParameterDocument builds the stored parameters document. Its GUID entry becomes Guid, and its
  // device-type entry feeds ImageOfDevType together with the kind.
  SetHostString(
      *device.Get(), "parameters",
      ParameterDocument({{"GUID", "1234-5678"}, {"GUID типа прибора", FirstGroupType()}}));
  // Indicators are stored with CRLF after each line. "1;2\r\n3;4\r\n" splits into {"1;2", "3;4"},
  // and the final terminator adds no empty entry.
  SetHostString(*device.Get(), "indicators", "1;2\r\n3;4\r\n");
  Open();

  const TRubezhItem& item = Item(Devices(), 0);
  EXPECT_EQ(item.Name, "Вход");
  EXPECT_EQ(item.Address, 7);
  EXPECT_EQ(item.Kind, kind::kInput);
  EXPECT_EQ(item.Guid, "1234-5678");
  EXPECT_EQ(item.Params->Count(), 2u);
  EXPECT_EQ(item.Indicators, (std::vector<std::string>{"1;2", "3;4"}));
  EXPECT_EQ(item.ImageIndex, rubezh::ImageOfDevType(kind::kInput, FirstGroupType()));
  EXPECT_EQ(item.FrameClass, &kFormRubezhDevice);
  // The maximum address is the largest 32-bit signed value.
  EXPECT_EQ(item.GetMaxAddress(), 2147483647);
  EXPECT_EQ(item.GetDescription(), "Вход драйвера \"Велантис-2 - Рубеж\"");
  // An item read from the host starts unmodified.
  EXPECT_FALSE(item.IsModified());
}

TEST_F(RubezhNodesTest, IndicatorsAreWrittenBackUnchanged) {
  const auto lists = AddRubezhLists(*site_.Driver().Get());
  const auto device = AddHostNode(*lists.Devices.Get(), kind::kDevice, 1, "Панель");
  SetHostString(*device.Get(), "indicators", "Зона 1\r\nЗона 2\r\n");
  Open();
  TRubezhItem& item = Item(Devices(), 0);
  ASSERT_EQ(item.Indicators.size(), 2u);
  // The host value is cleared before Save. Finding the original text afterwards proves Save writes
  // Indicators back, each line followed by CRLF.
  SetHostString(*device.Get(), "indicators", "");

  item.Save();

  EXPECT_EQ(HostString(*device.Get(), "indicators"), "Зона 1\r\nЗона 2\r\n");
}

TEST_F(RubezhNodesTest, IndicatorLinesEndInAnyLineBreak) {
  const auto lists = AddRubezhLists(*site_.Driver().Get());
  const auto device = AddHostNode(*lists.Devices.Get(), kind::kDevice, 1, "Панель");
  // A lone LF, a lone CR and CRLF each end a line. The empty line between two CRLFs is kept, and
  // the unterminated tail "d" still counts, giving a, b, c, "", d.
  SetHostString(*device.Get(), "indicators", "a\nb\rc\r\n\r\nd");
  Open();
  EXPECT_EQ(Item(Devices(), 0).Indicators, (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

TEST_F(RubezhNodesTest, AnItemWithoutParametersHasAnEmptyDocumentAndNoIdentifier) {
  const auto lists = AddRubezhLists(*site_.Driver().Get());
  AddHostNode(*lists.Devices.Get(), kind::kDevice, 1, "Пусто");
  // The first item has no parameters at all, while this one has an unparsable document. Both must
  // end with an empty document, no Guid and the default image. The unreadable one is also reported
  // in the diagnostic log.
  const auto broken = AddHostNode(*lists.Devices.Get(), kind::kDevice, 2, "Сломано");
  SetHostString(*broken.Get(), "parameters", "<params><param>");
  Open();
  for (std::size_t index = 0; index < 2; ++index) {
    const TRubezhItem& item = Item(Devices(), index);
    EXPECT_EQ(item.Params->Count(), 0u) << item.Name;
    EXPECT_EQ(item.Guid, "") << item.Name;
    EXPECT_EQ(item.ImageIndex, rubezh::kImageDevice) << item.Name;
  }
  EXPECT_NE(DiagnosticLog().find("TRubezhItem.ReadContent: unreadable \"parameters\""),
            std::string::npos);
}

TEST_F(RubezhNodesTest, NestedItemsKeepTheHostsChildOrderWhileListItemsAreSorted) {
  const auto lists = AddRubezhLists(*site_.Driver().Get());
  // Addresses are inserted out of order, 3, 1, 2, at both the list level and one level down.
  for (const LONG address : {3, 1, 2})
    AddHostNode(*lists.Devices.Get(), kind::kDevice, address, "Прибор");
  const auto parent = AddHostNode(*lists.Devices.Get(), kind::kDevice, 9, "Родитель");
  for (const LONG address : {3, 1, 2})
    AddHostNode(*parent.Get(), kind::kOutput, address, "Выход");
  Open();

  // Directly under the device list, items are sorted by address, so the parent at 9 comes last.
  // Under an item, the host's insertion order 3, 1, 2 is kept.
  EXPECT_EQ(ChildAddresses(Devices()), (std::vector<LONG>{1, 2, 3, 9}));
  TRubezhItem& nestedParent = Item(Devices(), 3);
  EXPECT_EQ(ChildAddresses(nestedParent), (std::vector<LONG>{3, 1, 2}));
  EXPECT_EQ(nestedParent.GetChild(0)->Kind, kind::kOutput);
  // A nested item's OwnerDevice is the driver, not the item that holds it.
  EXPECT_EQ(nestedParent.GetChild(0)->OwnerDevice, &Driver());
}

TEST_F(RubezhNodesTest, ANamelessItemKeepsWhatItHolds) {
  const auto lists = AddRubezhLists(*site_.Driver().Get());
  // An empty name makes the item modified as soon as it is opened. The item must still keep its
  // indicators, Guid and child, and Save must write the indicators back.
  const auto device = AddHostNode(*lists.Devices.Get(), kind::kDevice, 4, "");
  SetHostString(*device.Get(), "indicators", "Зона 5\r\n");
  SetHostString(*device.Get(), "parameters", ParameterDocument({{"GUID", "AB-CD"}}));
  AddHostNode(*device.Get(), kind::kInput, 1, "Вход");
  Open();

  TRubezhItem& item = Item(Devices(), 0);
  EXPECT_TRUE(item.IsModified());
  EXPECT_EQ(item.Indicators, (std::vector<std::string>{"Зона 5"}));
  EXPECT_EQ(item.Guid, "AB-CD");
  ASSERT_EQ(item.GetChildCount(), 1u);
  item.Save();
  EXPECT_EQ(HostString(*device.Get(), "indicators"), "Зона 5\r\n") << "nothing lost by saving";
}

TEST_F(RubezhNodesTest, TheZoneListIsDescribedAsTheDriversZoneList) {
  Open();
  // All three sub-nodes share the description scheme that ListDescription applies per kind.
  EXPECT_EQ(Driver().ZonesNode->GetDescription(), "Список зон драйвера \"Велантис-2 - Рубеж\"");
  EXPECT_EQ(Devices().GetDescription(), "Список устройств драйвера \"Велантис-2 - Рубеж\"");
  EXPECT_EQ(Driver().OptionsNode->GetDescription(), "Настройки драйвера \"Велантис-2 - Рубеж\"");
}

// Text is computed by ItemDescription or ListDescription when the cases are built, so each test
// only compares two strings.
struct DescriptionCase {
  const char* Description;
  std::string Text;
  const char* Expected;
};

class RubezhDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(RubezhDescriptionTest, NamesTheNodeAndThePlatformsDriver) {
  EXPECT_EQ(GetParam().Text, GetParam().Expected) << GetParam().Description;
}

// The second argument of ListDescription matters only for grouping kind 43, where it picks the
// description of the named list kind. A grouping of an undescribed list (7) gives an empty string,
// an unknown kind gives the no-description text, and input and output lists read like items rather
// than lists.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RubezhDescriptionTest,
    ::testing::Values(
        DescriptionCase{"item device", ItemDescription(5),
                        "Устройство драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"item input", ItemDescription(6), "Вход драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"item output", ItemDescription(10),
                        "Выход драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"item zone", ItemDescription(13), "Зона драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"item of another kind", ItemDescription(43), "Нет описания"},
        DescriptionCase{"list of kind device", ListDescription(5, 0),
                        "Список устройств драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"list of kind input", ListDescription(6, 0),
                        "Вход драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"list of kind output", ListDescription(10, 0),
                        "Выход драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"list of kind zone", ListDescription(13, 0),
                        "Список зон драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"list of kind settings", ListDescription(26, 0),
                        "Настройки драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"grouping node of devices", ListDescription(43, 5),
                        "Список устройств драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"grouping node of zones", ListDescription(43, 13),
                        "Список зон драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"grouping node of settings", ListDescription(43, 26),
                        "Настройки драйвера \"Велантис-2 - Рубеж\""},
        DescriptionCase{"grouping node of another list", ListDescription(43, 7), ""},
        DescriptionCase{"list of another kind", ListDescription(99, 5), "Нет описания"}),
    ByDescription());

TEST_F(RubezhNodesTest, AnItemAddedToAListGetsAHostNodeBelowTheListsNode) {
  AddRubezhLists(*site_.Driver().Get());
  Open();
  // FillTree must run first so that the device list has a tree node for GetTreeNode to return to
  // AddRange.
  testing_support::TestWindow window(root_.get());
  window.Controller().FillTree();

  // The text "5" becomes the new item's address.
  NodeTreeItem* created =
      window.Controller().AddRange(*Devices().GetTreeNode(), nullptr, false, std::string("5"));

  auto& item = *static_cast<TRubezhItem*>(created->Data());
  EXPECT_EQ(item.Address, 5);
  // The new item's host sub-device is created under the host node of the device list.
  EXPECT_EQ(host::NodeId(*host::NodeParent(*item.SubDevice.Get()).Get()), Devices().GetId());
  EXPECT_EQ(item.Kind, Devices().Kind) << "a new item takes its parent's kind";
  EXPECT_EQ(item.ImageIndex, rubezh::ImageOfDevType(Devices().Kind, ""));
  EXPECT_EQ(item.FrameClass, &kFormRubezhDevice);
  EXPECT_TRUE(item.IsModified());
}

TEST_F(RubezhNodesTest, ClosingWithoutSavingDropsTheHostEditsOfTheDriver) {
  const auto driverHost = site_.Driver();
  AddRubezhLists(*driverHost.Get());
  // Committing the three sub-nodes first lets them outlive the reset, while the item added
  // afterwards stays uncommitted.
  site_.Commit(*driverHost.Get());
  Open();
  // Creating the item adds its host node at once, so the node can be found by id before anything
  // is saved.
  TCustomNodeData* added = TRubezhItem::Class.CreateAddressed(nullptr, &Devices(), true, 1);
  const LONG addedId = added->GetId();
  ASSERT_TRUE(site_.Node(addedId));

  root_.reset();

  EXPECT_FALSE(site_.Node(addedId)) << "the unsaved host node is gone";
  EXPECT_EQ(host::NodeChildren(*driverHost.Get()).size(), 3u);
}

TEST_F(RubezhNodesTest, WithoutTheConfiguratorsCoreThereAreNoDrivers) {
  // With no core, Open yields a root without children, so Driver() and the other helpers must not
  // be used here.
  SetConfiguratorCore(nullptr);
  Open();
  EXPECT_EQ(root_->GetChildCount(), 0u);
}

}  // namespace
}  // namespace pyratune
