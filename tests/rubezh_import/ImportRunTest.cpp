// The import of a FireSec file into a Rubezh driver shown in a window: what it creates, updates
// and removes, what it asks and tells, and how it ends when stopped or failing.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QTreeWidget>

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/rubezh/reader/ParamDocument.h"
#include "testing/Files.h"
#include "tests/rubezh_import/support/ImportFixture.h"
#include "tests/rubezh_import/support/Sites.h"

namespace pyratune::import_testing {
namespace {

namespace kind = host::node_kind;
using notice::Answer;

class ImportRunTest : public ImportFixture {
 protected:
  // The window is usable again: tree enabled, Save enabled.
  void ExpectWindowUsable() {
    // While records are imported, the tree is disabled, its repaint is off and Save is off. These
    // three checks show that each of those locks has been lifted.
    EXPECT_TRUE(window_->TreeView().isEnabled());
    EXPECT_TRUE(window_->TreeView().updatesEnabled());
    EXPECT_TRUE(window_->SaveAction().isEnabled());
  }

  // The names of a node's children, in order.
  static std::vector<std::string> ChildNames(const TCustomNodeData& node) {
    std::vector<std::string> names;
    for (const TCustomNodeData* child : node.Children())
      names.push_back(child->Name);
    return names;
  }

  // The parameters string stored on the host node. The tests compare it with the model's XML to
  // show that host and model agree.
  static std::string HostParameters(const TRubezhItem& item) {
    return testing_support::HostString(*item.SubDevice.Get(), "parameters");
  }
};

using Names = std::vector<std::string>;

TEST_F(ImportRunTest, FirstImportAsksNothingAndCreatesEverythingWithTheNamesOfTheFile) {
  const ImportOutcome outcome = Import(BaseSite());

  EXPECT_EQ(outcome.Status, ImportStatus::Completed);
  // 7 = one channel, one panel, two detectors, one relay and two zones.
  EXPECT_EQ(outcome.Changes.Created, 7);
  EXPECT_EQ(outcome.Changes.Updated, 0);
  EXPECT_EQ(outcome.Changes.Deleted, 0);
  // Nothing existed before, so there was nothing to rename or delete and no question was asked.
  EXPECT_TRUE(questions_.Asked().empty());
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(ChildNames(Devices()), Names{"Канал 1"});
  EXPECT_EQ(ChildNames(Item("Канал 1")), Names{"Прибор 1"});
  // Inputs before outputs, by address within a kind.
  EXPECT_EQ(ChildNames(Item("Прибор 1")), (Names{"Дымовой 1", "Дымовой 2", "Реле 3"}));
  EXPECT_EQ(ChildNames(Zones()), (Names{"Холл", "Лестница"}));

  // Guid is the number passed to TestGuid. Zones use 0, which means they carry an empty
  // identifier.
  struct Expected {
    const char* Name;
    LONG Kind;
    LONG Address;
    LONG Image;
    int Guid;
  };
  const Expected expected[] = {
      {"Канал 1", kind::kDevice, 1, 20, 1}, {"Прибор 1", kind::kDevice, 1, 5, 2},
      {"Дымовой 1", kind::kInput, 1, 6, 3}, {"Дымовой 2", kind::kInput, 2, 6, 4},
      {"Реле 3", kind::kOutput, 3, 10, 5},  {"Холл", kind::kZone, 1, 13, 0},
      {"Лестница", kind::kZone, 2, 13, 0}};
  for (const Expected& e : expected) {
    const TRubezhItem& item = Item(e.Name);
    IBSubDevice& node = *item.SubDevice.Get();
    EXPECT_EQ(item.Kind, e.Kind) << e.Name;
    EXPECT_EQ(host::NodeKind(node), e.Kind) << e.Name;
    EXPECT_EQ(item.Address, e.Address) << e.Name;
    EXPECT_EQ(host::NodeAddress(node), e.Address) << e.Name;
    EXPECT_EQ(host::NodeName(node), e.Name);
    EXPECT_EQ(item.ImageIndex, e.Image) << e.Name;
    EXPECT_EQ(item.GetTreeNode()->ImageIndex(), e.Image) << e.Name;
    EXPECT_EQ(item.GetTreeNode()->Text(), e.Name);
    EXPECT_EQ(item.Guid, e.Guid ? TestGuid(e.Guid) : "") << e.Name;
    EXPECT_EQ(rubezh::GetParamValue(*item.Params, rubezh::kParamName), e.Name);
    // The host holds exactly the parameters the model built for the item.
    EXPECT_EQ(HostParameters(item), item.Params->ToXmlText()) << e.Name;
  }
  // Members in the order the file names them.
  EXPECT_EQ(MemberNames(Item("Холл")), (Names{"Дымовой 2", "Дымовой 1"}));
  EXPECT_EQ(MemberNames(Item("Лестница")), (Names{"Дымовой 1", "Реле 3"}));
  EXPECT_NE(Options().ConfigText.find("<config>"), std::string::npos);
  EXPECT_EQ(Tree().find('!'), std::string::npos) << Tree();
  ExpectWindowUsable();
}

class RenameTest : public ImportRunTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(RenameTest, ReimportUpdatesExistingNodesAndRenamesThemOnlyForYes) {
  Import(BaseSite());
  FscSite changed = BaseSite();
  changed.Devices.front().Name = "Канал первый";
  // The relay keeps its identifier, so the import matches it to the existing node even though its
  // address and name have changed.
  Panel(changed).Children[2].Address = 7;  // Реле 3
  Panel(changed).Children[2].Name = "Реле семь";
  changed.Zones[0].Name = "Вестибюль";
  // The host id is taken now so the test can later show that the same host node survives.
  const auto relayHost = host::NodeId(*Item("Реле 3").SubDevice.Get());
  questions_.Answer(GetParam());

  const ImportOutcome outcome = Import(changed);

  // Nothing was removed from the file, so only the rename question is asked and no deletion
  // warning follows.
  ASSERT_EQ(questions_.Asked().size(), 1u) << "no deletion warning";
  const notice::Question& asked = questions_.Asked().front();
  EXPECT_EQ(asked.Text, "Заменять названия устройств?");
  EXPECT_EQ(asked.Caption, QGuiApplication::applicationDisplayName().toStdString());
  EXPECT_EQ(asked.Icon, notice::NoticeIcon::Question);
  EXPECT_EQ(asked.Choice, notice::Buttons::YesNo);
  EXPECT_EQ(outcome.Status, ImportStatus::Completed);
  EXPECT_EQ(outcome.Changes.Created, 0);
  EXPECT_EQ(outcome.Changes.Deleted, 0);
  // All seven existing nodes count as updated, whatever the answer was.
  EXPECT_EQ(outcome.Changes.Updated, 7);
  const bool renamed = GetParam() == Answer::Yes;
  const TRubezhItem& relay = Item(renamed ? "Реле семь" : "Реле 3");
  EXPECT_EQ(host::NodeId(*relay.SubDevice.Get()), relayHost) << "the node is kept";
  EXPECT_EQ(host::NodeName(*relay.SubDevice.Get()), relay.Name);
  EXPECT_EQ(relay.GetTreeNode()->Text(), relay.Name);
  // The address is updated with either answer. Only the displayed name depends on Yes.
  EXPECT_EQ(relay.Address, 7);
  EXPECT_EQ(host::NodeAddress(*relay.SubDevice.Get()), 7);
  // The name stored in the parameters is the file's name even when the answer was No.
  EXPECT_EQ(rubezh::GetParamValue(*relay.Params, rubezh::kParamName), "Реле семь");
  EXPECT_EQ(HostParameters(relay), relay.Params->ToXmlText());
  EXPECT_TRUE(HasItem(renamed ? "Канал первый" : "Канал 1"));
  EXPECT_TRUE(HasItem(renamed ? "Вестибюль" : "Холл"));
  EXPECT_FALSE(HasItem(renamed ? "Холл" : "Вестибюль"));
  ExpectWindowUsable();
}

// Names the instances Yes and No, after the answer given.
INSTANTIATE_TEST_SUITE_P(Answers, RenameTest, ::testing::Values(Answer::Yes, Answer::No),
                         [](const auto& info) { return info.param == Answer::Yes ? "Yes" : "No"; });

TEST_F(ImportRunTest, VanishedDeviceAndZoneAreRemovedAfterOk) {
  Import(BaseSite());
  FscSite without = BaseSite();
  Panel(without).Children.pop_back();  // Реле 3
  without.Zones.pop_back();            // Лестница
  const auto relayHost = host::NodeId(*Item("Реле 3").SubDevice.Get());
  // No to renaming, Ok to the warning that lists the nodes to delete.
  questions_.Answer(Answer::No);
  questions_.Answer(Answer::Ok);

  const ImportOutcome outcome = Import(without);

  EXPECT_EQ(outcome.Status, ImportStatus::Completed);
  EXPECT_EQ(outcome.Changes.Deleted, 2);
  EXPECT_FALSE(HasItem("Реле 3"));
  EXPECT_FALSE(HasItem("Лестница"));
  // The removal reaches the host: the node with that id no longer exists there.
  EXPECT_FALSE(site_.Node(relayHost)) << "the host node is removed";
  EXPECT_EQ(ChildNames(Item("Прибор 1")), (Names{"Дымовой 1", "Дымовой 2"}));
  EXPECT_EQ(Tree().find('!'), std::string::npos) << Tree();
  ExpectWindowUsable();
}

// Between them, the new relay and the removal of Реле 3 would change the tree. Cancel at the
// deletion warning stops both, the creation included.
TEST_F(ImportRunTest, CancelledDeletionChangesNothing) {
  Import(BaseSite());
  const std::string before = Model();
  const std::string treeBefore = Tree();
  FscSite changed = BaseSite();
  Panel(changed).Children.pop_back();
  Panel(changed).Children.push_back({kRelay, 9, "Новое реле", TestGuid(9)});
  questions_.Answer(Answer::No);
  questions_.Answer(Answer::Cancel);

  const ImportOutcome outcome = Import(changed);

  EXPECT_EQ(outcome.Status, ImportStatus::Cancelled);
  EXPECT_FALSE(outcome.Changes.Any());
  EXPECT_EQ(Model(), before);
  EXPECT_EQ(Tree(), treeBefore);
  // The host still holds the panel's three original children.
  EXPECT_EQ(host::NodeChildren(*Item("Прибор 1").SubDevice.Get()).size(), 3u);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].Text, "Импорт конфигурации отменён");
  EXPECT_EQ(notices_[0].Caption, "Внимание!");
  EXPECT_EQ(notices_[0].Icon, notice::NoticeIcon::Information);
  ExpectWindowUsable();
}

// A file that is no configuration changes nothing, on a first import and on a later one.
struct InvalidFile {
  const char* Name;
  const char* Bytes;  // null: the file does not exist
};

class InvalidFileTest : public ImportRunTest, public ::testing::WithParamInterface<InvalidFile> {};

// Runs twice: once on an empty driver, and once after a real import has filled it.
TEST_P(InvalidFileTest, SaysTheFileIsInvalidAndChangesNothing) {
  const auto file = files_ / "invalid.fsc";
  if (GetParam().Bytes)
    pyravex::testkit::WriteFile(file, GetParam().Bytes);
  for (const bool imported : {false, true}) {
    if (imported) {
      Import(BaseSite());
      questions_.Answer(Answer::No);
    }
    // Clears the notices so that only this import's notices are counted.
    notices_.clear();
    const std::string before = Model();

    const ImportOutcome outcome = ImportFile(file);

    EXPECT_EQ(outcome.Status, ImportStatus::InvalidFile);
    EXPECT_EQ(Model(), before);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0].Text, "Неверный файл конфигурации!");
    EXPECT_EQ(notices_[0].Caption, "Внимание!");
    EXPECT_EQ(notices_[0].Icon, notice::NoticeIcon::Information);
    ExpectWindowUsable();
  }
  // The device list still has just the one channel from the real import. The invalid file added
  // nothing.
  EXPECT_EQ(host::NodeChildren(*Devices().SubDevice.Get()).size(), 1u);
}

// Four cases: a missing file, truncated XML, a different root element, and a device record with no
// address.
INSTANTIATE_TEST_SUITE_P(
    Files, InvalidFileTest,
    ::testing::Values(InvalidFile{"Missing", nullptr}, InvalidFile{"Malformed", "<config><dev"},
                      InvalidFile{"OtherRoot", "<?xml version=\"1.0\"?><site/>"},
                      InvalidFile{"DeviceWithoutAddress",
                                  "<config><drv idx=\"1\" name=\"a\" "
                                  "id=\"b\"/><dev drv=\"1\"/></config>"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A record with no identifier cannot be matched. So each reimport warns about deleting the old
// node, removes it, and creates a new one.
TEST_F(ImportRunTest, DeviceWithoutIdentifierIsCreatedAnewAtEveryImport) {
  FscSite site;
  site.Devices = {{kPanel, 7, "Без GUID", ""}};
  Import(site);
  const auto firstHost = host::NodeId(*Item("Без GUID").SubDevice.Get());
  questions_.Answer(Answer::No);
  questions_.Answer(Answer::Ok);

  const ImportOutcome outcome = Import(site);

  ASSERT_EQ(questions_.Asked().size(), 2u);
  // The deletion warning, the second question, lists the device on its own line, by name and
  // address.
  EXPECT_NE(questions_.Asked()[1].Text.find("\r\nБез GUID (Адрес 7)"), std::string::npos);
  EXPECT_EQ(outcome.Changes.Deleted, 1);
  EXPECT_EQ(outcome.Changes.Created, 1);
  ASSERT_EQ(Devices().GetChildCount(), 1u);
  EXPECT_NE(host::NodeId(*Item("Без GUID").SubDevice.Get()), firstHost);
  EXPECT_FALSE(site_.Node(firstHost));
}

// Прибор 1 moves to Канал 2 in the file and gains a new detector there.
TEST_F(ImportRunTest, MovedDeviceStaysWhereItIsAndGetsItsNewChildrenThere) {
  FscSite site = BaseSite();
  site.Devices.push_back({kChannel, 2, "Канал 2", TestGuid(6)});
  Import(site);
  FscSite moved = site;
  FscDevice panel = Panel(moved);
  panel.Children.push_back({kDetector, 9, "Дымовой 9", TestGuid(9)});
  moved.Devices[0].Children.clear();
  moved.Devices[1].Children.push_back(panel);
  // Only the rename answer is queued: nothing is removed, so no deletion warning is asked.
  questions_.Answer(Answer::No);

  const ImportOutcome outcome = Import(moved);

  EXPECT_EQ(outcome.Status, ImportStatus::Completed);
  EXPECT_EQ(outcome.Changes.Deleted, 0);
  EXPECT_EQ(outcome.Changes.Created, 1);
  EXPECT_EQ(ChildNames(Item("Канал 1")), Names{"Прибор 1"});
  // The move is not applied, so Канал 2 stays empty.
  EXPECT_TRUE(ChildNames(Item("Канал 2")).empty());
  // Appended after the children it already has.
  EXPECT_EQ(ChildNames(Item("Прибор 1")), (Names{"Дымовой 1", "Дымовой 2", "Реле 3", "Дымовой 9"}));
  EXPECT_EQ(Item("Дымовой 9").GetTreeNode()->ParentNode(), Item("Прибор 1").GetTreeNode());
}

TEST_F(ImportRunTest, AddressZeroIsCreatedAtOneAndKeepsZeroOnTheHost) {
  FscSite site;
  site.Devices = {{kPanel, 0, "Нулевой", TestGuid(20)}, {kPanel, 1, "Первый", TestGuid(21)}};

  Import(site);

  // Address 0 stays 0 both on the host and in the model, and it stays 0 after saving and
  // reopening.
  EXPECT_EQ(host::NodeAddress(*Item("Нулевой").SubDevice.Get()), 0);
  EXPECT_EQ(Item("Нулевой").Address, 0);
  EXPECT_EQ(host::NodeAddress(*Item("Первый").SubDevice.Get()), 1);
  SaveAndReopen();
  EXPECT_EQ(host::NodeAddress(*Item("Нулевой").SubDevice.Get()), 0) << "saving keeps it";
}

// Requests the abort when a given number of records is done.
class AbortingDialogue : public NoticeImportDialogue {
 public:
  explicit AbortingDialogue(int steps) : steps_(steps) {}
  // The abort is requested on exactly the `steps`-th call. After that the counter goes negative
  // and never reaches zero again, so the request is made only once.
  void StepProgress() override {
    if (--steps_ == 0)
      RequestAbort();
  }

 private:
  int steps_;
};

// The abort comes after two progress steps.
TEST_F(ImportRunTest, AbortAfterAFewDevicesKeepsThemAndSkipsTheRest) {
  AbortingDialogue dialogue(2);

  const ImportOutcome outcome = Import(BaseSite(), &dialogue);

  EXPECT_EQ(outcome.Status, ImportStatus::Aborted);
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(ChildNames(Item("Прибор 1")), (Names{"Дымовой 1", "Дымовой 2"}));
  // Zones come after devices, so none was processed before the abort.
  EXPECT_EQ(Zones().GetChildCount(), 0u) << "no zones processed";
  ExpectWindowUsable();

  // The window is usable: the next import, not stopped, completes what is missing.
  questions_.Answer(Answer::No);
  EXPECT_EQ(Import(BaseSite()).Status, ImportStatus::Completed);
  EXPECT_EQ(ChildNames(Item("Прибор 1")), (Names{"Дымовой 1", "Дымовой 2", "Реле 3"}));
  EXPECT_EQ(ChildNames(Zones()), (Names{"Холл", "Лестница"}));
}

TEST_F(ImportRunTest, AbortedReimportLeavesTheDevicesBelowAFoundOneUpdated) {
  Import(BaseSite());
  FscSite changed = BaseSite();
  Panel(changed).Children[2].Address = 7;  // Реле 3, processed last
  Panel(changed).Children[2].Name = "Реле семь";
  questions_.Answer(Answer::Yes);
  // With 1, the abort is requested after the first progress step.
  AbortingDialogue dialogue(1);  // stops once the first detector is done

  const ImportOutcome outcome = Import(changed, &dialogue);

  EXPECT_EQ(outcome.Status, ImportStatus::Aborted);
  // The channel was found first: its update applied everything below it, the relay included,
  // before the walk over the records stopped short of the relay.
  const TRubezhItem& relay = Item("Реле семь");
  // The relay carries its new address, name and parameters even though the run stopped before its
  // own record.
  EXPECT_EQ(host::NodeAddress(*relay.SubDevice.Get()), 7);
  EXPECT_EQ(host::NodeName(*relay.SubDevice.Get()), "Реле семь");
  EXPECT_EQ(HostParameters(relay), relay.Params->ToXmlText());
  ExpectWindowUsable();
}

TEST_F(ImportRunTest, ReimportWithRepeatedIdentifiersEndsAsTheFirstImport) {
  // Two top-level records carry one identifier; the second, with a child, is applied last.
  FscSite site;
  site.Devices = {
      {kPanel, 1, "Первый", TestGuid(50), {}, {{kDetector, 4, "Дочерний", TestGuid(51)}}},
      {kPanel, 2, "Второй", TestGuid(50), {}, {{kDetector, 5, "Дочерний", TestGuid(51)}}}};
  Import(site);
  // The first import already gives the single node the second record's address, 2, and the second
  // record's child's address, 5. Its name stays Первый because nothing asked about renaming.
  const TRubezhItem& panel = Item("Первый");
  const TRubezhItem& child = Item("Дочерний");
  ASSERT_EQ(panel.Address, 2);
  ASSERT_EQ(child.Address, 5);
  // Yes to renaming, so the last record applied also decides the name.
  questions_.Answer(Answer::Yes);

  const ImportOutcome outcome = Import(site);

  EXPECT_EQ(outcome.Status, ImportStatus::Completed);
  EXPECT_EQ(outcome.Changes.Created, 0);
  EXPECT_EQ(ChildNames(Devices()), Names{"Второй"}) << "renamed by the last record applied";
  EXPECT_EQ(ChildNames(panel), Names{"Дочерний"});
  EXPECT_EQ(host::NodeAddress(*panel.SubDevice.Get()), 2);
  EXPECT_EQ(host::NodeAddress(*child.SubDevice.Get()), 5) << "the second record's child last";
  EXPECT_EQ(HostParameters(child), child.Params->ToXmlText());
}

TEST_F(ImportRunTest, DeviceNamingOneZoneTwiceBecomesItsMemberOnce) {
  FscSite site;
  site.Zones = {{1, "Холл"}};
  // The device names zone 1 twice.
  site.Devices = {{kDetector, 1, "Дымовой", TestGuid(1), {1, 1}}};
  Import(site);
  EXPECT_EQ(MemberNames(Item("Холл")), Names{"Дымовой"});
  questions_.Answer(Answer::No);
  Import(site);
  EXPECT_EQ(MemberNames(Item("Холл")), Names{"Дымовой"});
}

TEST_F(ImportRunTest, ZoneTakesInTheDeviceWithoutIdentifierThatNamesItAndNoOther) {
  FscSite site;
  site.Zones = {{1, "Холл"}};
  // Only Без GUID А names zone 1. The other device has no identifier and names no zone, so it
  // stays out of the zone.
  site.Devices = {{kDetector, 1, "Без GUID Б", ""}, {kDetector, 2, "Без GUID А", "", {1}}};
  Import(site);
  EXPECT_EQ(MemberNames(Item("Холл")), Names{"Без GUID А"});
}

// The undeclared device's address equals the zone's number, 3.
TEST_F(ImportRunTest, DeviceOfUndeclaredTypeLeavesTheZoneOfItsAddressAlone) {
  FscSite site;
  site.Zones = {{3, "Зона три"}};
  site.Devices = {{kUndeclared, 3, "Неизвестный", TestGuid(30)}};
  Import(site);
  const std::string zoneParameters = HostParameters(Item("Зона три"));
  questions_.Answer(Answer::Yes);

  Import(site);

  const TRubezhItem& zone = Item("Зона три");
  EXPECT_EQ(zone.Kind, kind::kZone);
  // A reimport with Yes leaves the zone's host parameters byte for byte as before.
  EXPECT_EQ(HostParameters(zone), zoneParameters);
  EXPECT_EQ(rubezh::GetParamValue(*Item("Неизвестный").Params, rubezh::kParamName), "Неизвестный");
}

TEST_F(ImportRunTest, RepeatedIdentifierUpdatesTheNodeCreatedForItsFirstRecord) {
  FscSite site;
  site.Devices = {
      {kPanel, 1, "Первый", TestGuid(50)},
      {kPanel, 2, "Второй", TestGuid(50), {}, {{kDetector, 1, "Дочерний", TestGuid(51)}}}};

  const ImportOutcome outcome = Import(site);

  // The first record creates a node, and its child is created too. The second record carries the
  // same identifier and updates that node: 2 created, 1 updated.
  EXPECT_EQ(outcome.Changes.Created, 2);
  EXPECT_EQ(outcome.Changes.Updated, 1);
  EXPECT_EQ(ChildNames(Devices()), Names{"Первый"});
  EXPECT_EQ(ChildNames(Item("Первый")), Names{"Дочерний"});
  EXPECT_EQ(Item("Первый").Address, 2) << "the second record's data";
}

TEST_F(ImportRunTest, IndicatorZonesReachTheHostAtOnce) {
  FscSite site;
  site.Devices = {{kIndicator, 1, "Индикатор", TestGuid(60), {}, {}, {"3", "5"}}};
  Import(site);
  EXPECT_EQ(Item("Индикатор").Indicators, (Names{"3", "5"}));
  // On the host, the indicator zones are one string, each zone followed by CRLF.
  EXPECT_EQ(testing_support::HostString(*Item("Индикатор").SubDevice.Get(), "indicators"),
            "3\r\n5\r\n");
  EXPECT_EQ(Item("Индикатор").ImageIndex, 35);
}

// Records what the import reports of its progress, and whether the window was locked meanwhile.
class ProgressDialogue : public NoticeImportDialogue {
 public:
  explicit ProgressDialogue(testing_support::TestWindow& window) : window_(window) {}
  void StartProgress(int maximum) override { Maximum = maximum; }
  // Counts every step taken while any one of the three locks is off.
  void StepProgress() override {
    ++Steps;
    if (window_.TreeView().isEnabled() || window_.TreeView().updatesEnabled() ||
        window_.SaveAction().isEnabled())
      ++StepsWithTheWindowOpen;
  }
  void EndProgress() override { ++Ends; }
  void KeepResponsive() override { ++EventRuns; }

  // Starts at -1 so a missing StartProgress call shows up in the test.
  int Maximum = -1;
  int Steps = 0;
  int Ends = 0;
  int EventRuns = 0;
  int StepsWithTheWindowOpen = 0;

 private:
  testing_support::TestWindow& window_;
};

TEST_F(ImportRunTest, ProgressCountsEveryDeviceAndZoneAndLetsEventsRunEveryTenRecords) {
  FscSite site;
  site.Zones = {{1, "Холл"}, {2, "Лестница"}};
  FscDevice panel{kPanel, 1, "Прибор", TestGuid(1)};
  for (int address = 1; address <= 22; ++address)
    panel.Children.push_back(
        {kDetector, address, "Д" + std::to_string(address), TestGuid(100 + address)});
  site.Devices = {panel};
  ProgressDialogue dialogue(*window_);

  Import(site, &dialogue);

  // 25 = one panel, 22 detectors and two zones.
  EXPECT_EQ(dialogue.Maximum, 25);
  EXPECT_EQ(dialogue.Steps, 25);
  // Events run after records 0, 10 and 20, which makes 3 runs for 25 records.
  EXPECT_EQ(dialogue.EventRuns, 3) << "after records 0, 10 and 20";
  EXPECT_EQ(dialogue.Ends, 1);
  EXPECT_EQ(dialogue.StepsWithTheWindowOpen, 0)
      << "the tree takes no input and no repaint, and Save waits, while records are imported";
  ExpectWindowUsable();
}

// A window whose removal of nodes fails from the second removal on.
class FailingWindow : public testing_support::TestWindow {
 public:
  using TestWindow::TestWindow;
  void DeleteNode(NodeTreeItem& node) override {
    // The first removal goes through. Every later one throws.
    if (++removals_ > 1)
      throw std::runtime_error("host refused");
    TestWindow::DeleteNode(node);
  }

 private:
  int removals_ = 0;
};

TEST_F(ImportRunTest, FailurePartwaySaysWhatStaysAndLeavesTheWindowUsable) {
  Import(BaseSite());
  // Puts the failing window in place and fills its tree, so that the import's removals go through
  // it.
  window_ = std::make_unique<FailingWindow>(root_.get());
  window_->Controller().FillTree();
  FscSite without = BaseSite();
  // Emptying the panel needs three removals. The second one throws, so one deletion is counted.
  Panel(without).Children.clear();
  questions_.Answer(Answer::No);
  questions_.Answer(Answer::Ok);

  const ImportOutcome outcome = Import(without);

  EXPECT_EQ(outcome.Status, ImportStatus::Failed);
  EXPECT_EQ(outcome.Error, "host refused");
  EXPECT_EQ(outcome.Changes.Deleted, 1);
  ASSERT_EQ(notices_.size(), 1u);
  // The notice text is whatever FailureText builds from the counts and the error message.
  EXPECT_EQ(notices_[0].Text, NoticeImportDialogue::FailureText(outcome.Changes, "host refused"));
  EXPECT_NE(notices_[0].Text.find("удалено: 1, обновлено: 0, создано: 0"), std::string::npos);
  EXPECT_EQ(notices_[0].Caption, "Внимание!");
  ExpectWindowUsable();
}

}  // namespace
}  // namespace pyratune::import_testing
