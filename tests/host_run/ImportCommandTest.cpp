// `velantis-host import` and `configure`, `set-station` and the errors of `command`, run as
// processes: the stored tree an import leaves, the database untouched by whatever does not import,
// and the clear refusals.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "configurator/rubezh/reader/ParamDocument.h"
#include "host/run/ControlProtocol.h"
#include "host/run/ControlSocket.h"
#include "host/storage/NewDatabase.h"
#include "host/storage/NodeRepository.h"
#include "testing/Files.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"
#include "tests/host/ProgramRun.h"

namespace {

using host::storage::StoredNode;
using pyravex::testkit::ScopedEnvironment;

// A site written for this test: a container whose children become top-level records, devices of
// every kind in an order the import must sort, a device of an undeclared type at the top and below
// an input, a name longer than 255 characters, an indicator panel showing two zones, and zones
// declared before the devices that join them (one device names a zone twice).
const std::string kLongName = [] {
  // Each "Ж" is two bytes in UTF-8, so the name is 300 characters and 600 bytes. The import cuts
  // it to 255 characters, which is 510 bytes.
  std::string name;
  for (int i = 0; i < 300; ++i)
    name += "Ж";
  return name;
}();

// Each dev's drv refers to a drv idx, and each inZ's idz refers to a zone idx: 10 is Холл (number
// 1) and 11 is Склад (number 2). The panel, drv 1 at address 2, has no name. The indicator's
// property carries an escaped XML document listing zones 3 and 5.
const std::string kSite = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <drv idx="0" name="Компьютер" id="{F8340ECE-C950-498D-88CD-DCBABBC604F3}"/>
  <drv idx="1" name="Рубеж-2АМ" id="{02CE2CC4-D71F-4EAA-ACCC-4F2E870F548C}"/>
  <drv idx="2" name="ИП 212-64" id="{4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D}"/>
  <drv idx="3" name="РМ-1" id="{4A60242A-572E-41A8-8B87-2FE6B6DC4ACE}"/>
  <drv idx="4" name="Индикатор" id="{E486745F-6130-4027-9C01-465DE5415BBF}"/>
  <zone no="2" idx="11" name="Склад"/>
  <zone no="1" idx="10" name="Холл"/>
  <dev drv="0" addr="0" name="Компьютер">
    <dev drv="3" addr="7" name="Реле" guid="{A0000000-0000-0000-0000-000000000003}"/>
    <dev drv="1" addr="2" guid="{A0000000-0000-0000-0000-000000000001}">
      <dev drv="2" addr="5" name="Датчик 5" guid="{A0000000-0000-0000-0000-000000000005}">
        <inZ idz="10"/><inZ idz="11"/><inZ idz="10"/>
      </dev>
      <dev drv="2" addr="0" name=")" +
                          kLongName + R"(" guid="{A0000000-0000-0000-0000-000000000006}">
        <inZ idz="10"/>
        <dev drv="99" addr="1" name="Неизвестный" guid="{A0000000-0000-0000-0000-000000000007}"/>
      </dev>
      <dev drv="4" addr="9" name="Табло" guid="{A0000000-0000-0000-0000-000000000008}">
        <prop name="11111111-2222-3333-4444-555555555555" value="&lt;LEDProperties type=&quot;0&quot;&gt;&lt;z&gt;3&lt;/z&gt;&lt;z&gt;5&lt;/z&gt;&lt;/LEDProperties&gt;"/>
      </dev>
    </dev>
    <dev drv="99" addr="4" name="Без типа" guid="{A0000000-0000-0000-0000-000000000009}"/>
  </dev>
</config>
)";

// The site a year later: the device of no type and the zone "Склад" are gone, the relay has a new
// name, and a second relay came.
std::string ChangedSite() {
  // cut removes the first occurrence of its text. Each text cut here occurs once in kSite; the inZ
  // idz="11" is Датчик 5's.
  std::string site = kSite;
  const auto cut = [&](const std::string& what) {
    const auto at = site.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    site.erase(at, what.size());
  };
  cut(R"(<dev drv="99" addr="4" name="Без типа" guid="{A0000000-0000-0000-0000-000000000009}"/>)");
  cut(R"(<zone no="2" idx="11" name="Склад"/>)");
  cut(R"(<inZ idz="11"/>)");
  // The relay keeps its guid, so the import sees it as the same device with a new name. The second
  // relay has a new guid at address 8.
  const std::string relay = R"(name="Реле" guid="{A0000000-0000-0000-0000-000000000003}"/>)";
  site.replace(site.find(relay), relay.size(),
               R"(name="Реле пожарное" guid="{A0000000-0000-0000-0000-000000000003}"/>
    <dev drv="3" addr="8" name="Реле 2" guid="{A0000000-0000-0000-0000-00000000000A}"/>)");
  return site;
}

// Node id of the driver node that init creates; Tree().at(kDriverId) relies on it.
constexpr LONG kDriverId = 1;

// Exit statuses of `import`.
constexpr int kNotImportable = 2;
// The status an import gives when it would delete something and --yes was not passed.
constexpr int kRefused = 3;
// The status for a --driver number with no such node, dry run or not.
constexpr int kNoDriver = 5;

// A fresh database with one Rubezh driver node, and a registration store of the test's own that
// holds nothing yet.
class HostCommandTest : public testing::Test {
 protected:
  // The site is written in binary mode so its bytes reach the file unchanged. Every test begins
  // with a database that init created under the name "Рубеж".
  void SetUp() override {
    std::ofstream(Site(), std::ios::binary) << kSite;
    const auto init = Run({"init", "--db", Database(), "--name", "Рубеж"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
  }

  // Each run executes the program with the test's folder as its place, as a separate process.
  ProgramRun Run(const std::vector<std::string>& arguments) const {
    return ProgramRun::Run(folder_.Path(), arguments);
  }
  std::string Database() const { return (folder_ / "site.db").string(); }
  std::string Site() const { return (folder_ / "site.fsc").string(); }
  // The database file's whole contents, so "changes nothing" can be checked byte for byte.
  std::string DatabaseBytes() const { return pyravex::testkit::ReadFile(Database()); }

  // Options come after --db and before the file, which is always the last argument.
  ProgramRun ImportFile(const std::string& site, std::vector<std::string> extra = {}) const {
    std::vector<std::string> arguments{"import", "--db", Database()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(site);
    return Run(arguments);
  }
  ProgramRun Import(std::vector<std::string> extra = {}) const { return ImportFile(Site(), extra); }

  // The committed tree by node id.
  std::map<LONG, StoredNode> Tree() const {
    // The database is opened anew on each call, so only what a finished process committed is seen.
    host::storage::NodeRepository repository(host::storage::HostDatabase::Open(Database()));
    std::map<LONG, StoredNode> nodes;
    // The map is ordered by id, so Children and NamesBelow list ids in ascending order. Tests
    // comparing positions therefore rely on the import assigning ids in its sorted order.
    for (auto& node : repository.LoadAll())
      nodes.emplace(node.id, std::move(node));
    return nodes;
  }

  // What the committed tree holds, without the live states.
  std::map<LONG, host::storage::NodeConfig> Configuration() const {
    std::map<LONG, host::storage::NodeConfig> configuration;
    for (auto& [id, node] : Tree())
      configuration.emplace(id, std::move(node.config));
    return configuration;
  }

  // A linear scan over all nodes, returning the ids whose parent is the given node.
  static std::vector<LONG> Children(const std::map<LONG, StoredNode>& tree, LONG parent) {
    std::vector<LONG> children;
    for (const auto& [id, node] : tree) {
      if (node.config.parent == parent)
        children.push_back(id);
    }
    return children;
  }

  static std::string String(const StoredNode& node, const std::string& name) {
    const auto found = node.config.params.find(name);
    // "<missing>" stands for an absent parameter; a present one is taken to hold a string.
    return found == node.config.params.end() ? "<missing>" : *found->second.AsString();
  }

  // The names of the nodes below `parent`, at every level.
  static std::vector<std::string> NamesBelow(const std::map<LONG, StoredNode>& tree, LONG parent) {
    std::vector<std::string> names;
    for (const LONG child : Children(tree, parent)) {
      names.push_back(tree.at(child).config.name);
      for (auto& name : NamesBelow(tree, child))
        names.push_back(std::move(name));
    }
    return names;
  }

  static bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  pyravex::testkit::TempFolder folder_;
  // The registration store is pointed at a file in the test's folder, so nothing is registered
  // until a test registers the module itself.
  ScopedEnvironment registry_{"VELANTIS_REGISTRY", (folder_ / "registry.ini").string()};
};

// The same, with the configurator module registered.
class ImportCommandTest : public HostCommandTest {
 protected:
  void SetUp() override {
    HostCommandTest::SetUp();
    const auto registered = Run({"register", PYRATUNE_MODULE});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
};

TEST_F(HostCommandTest, WhatCannotBeImportedChangesNothingAndSaysWhyInOneLine) {
  // A folder and a file with no permissions, both named as sites, for the cases below.
  std::filesystem::create_directory(folder_ / "folder.fsc");
  std::ofstream(folder_ / "locked.fsc") << kSite;
  std::filesystem::permissions(folder_ / "locked.fsc", std::filesystem::perms::none);
  // Only when the test is not root can the file be made unreadable; otherwise that case is
  // skipped.
  const bool canLock = ::geteuid() != 0;  // root reads whatever the permissions say
  struct Case {
    const char* description;
    std::vector<std::string> arguments;
    int status;  // 0: any failure (a malformed command line)
    const char* error;
  };
  const std::vector<Case> cases{
      {"a missing file",
       {"import", "--db", Database(), (folder_ / "none.fsc").string()},
       kNotImportable,
       "none.fsc does not exist"},
      {"a folder",
       {"import", "--db", Database(), (folder_ / "folder.fsc").string()},
       kNotImportable,
       "is a folder"},
      {"a missing database",
       {"import", "--db", (folder_ / "none.db").string(), Site()},
       1,
       "does not exist"},
      {"no file", {"import", "--db", Database()}, 0, "file is required"},
      {"no database", {"import", Site()}, 0, "--db is required"},
      {"a driver that is no number",
       {"import", "--db", Database(), "--driver", "x", Site()},
       0,
       "--driver"},
      {"an unknown flag", {"import", "--db", Database(), "--force", Site()}, 0, "--force"},
      {"the configurator is not registered",
       {"import", "--db", Database(), Site()},
       1,
       "velantis-host register"},
  };
  // Every case below must leave these bytes exactly as they are.
  const std::string before = DatabaseBytes();
  for (const auto& test : cases) {
    const auto run = Run(test.arguments);
    if (test.status != 0) {
      EXPECT_EQ(run.exitCode, test.status) << test.description << ": " << run.err;
    } else {
      EXPECT_GT(run.exitCode, 0) << test.description;
    }
    EXPECT_TRUE(Contains(run.err, test.error)) << test.description << ": " << run.err;
    // Exactly one line end means the error is a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
        << test.description << ": " << run.err;
    EXPECT_EQ(run.out, "") << test.description;
    EXPECT_TRUE(DatabaseBytes() == before) << test.description;
  }
  if (canLock) {
    const auto run = Run({"import", "--db", Database(), (folder_ / "locked.fsc").string()});
    EXPECT_EQ(run.exitCode, kNotImportable);
    EXPECT_TRUE(Contains(run.err, "cannot read")) << run.err;
    EXPECT_TRUE(DatabaseBytes() == before);
  }
}

TEST_F(HostCommandTest, ConfigureWithoutADisplaySaysHowToGetOneAndLoadsNothing) {
  // Both display variables are removed. The loop then tries no Qt platform, offscreen and
  // minimal:enable_fonts, and each must count as no display.
  const ScopedEnvironment noX11("DISPLAY", std::nullopt);
  const ScopedEnvironment noWayland("WAYLAND_DISPLAY", std::nullopt);
  const std::string before = DatabaseBytes();
  for (const std::optional<std::string>& platform :
       {std::optional<std::string>(), std::optional<std::string>("offscreen"),
        std::optional<std::string>("minimal:enable_fonts")}) {
    const ScopedEnvironment qtPlatform("QT_QPA_PLATFORM", platform);
    const auto run = Run({"configure", "--db", Database()});
    const std::string named = platform.value_or("unset");
    EXPECT_EQ(run.exitCode, 1) << named;
    EXPECT_TRUE(Contains(run.err, "no display")) << named << ": " << run.err;
    EXPECT_TRUE(Contains(run.err, "xvfb-run velantis-host configure --db " + Database()))
        << run.err;
    EXPECT_FALSE(Contains(run.err, "register")) << "the configurator was not even looked for";
    EXPECT_TRUE(DatabaseBytes() == before) << named;
  }

  // With a display named, it goes on to look for the configurator, which is not registered here.
  const ScopedEnvironment x11("QT_QPA_PLATFORM", "xcb");
  // With the xcb platform named, configure gets past the display check and fails at the
  // configurator, which this fixture never registered.
  const auto unregistered = Run({"configure", "--db", Database()});
  EXPECT_EQ(unregistered.exitCode, 1);
  EXPECT_TRUE(Contains(unregistered.err, "cannot create the configurator")) << unregistered.err;
  EXPECT_TRUE(DatabaseBytes() == before);
}

TEST_F(HostCommandTest, ConfigureGoesOnWhileAHostRunsOnTheDatabase) {
  const ScopedEnvironment x11("QT_QPA_PLATFORM", "xcb");
  // A bound server on the database does not stop configure; it still gets only as far as the
  // configurator.
  host::run::ControlServer runningHost(Database());
  const auto run = Run({"configure", "--db", Database()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "cannot create the configurator")) << run.err;
}

// A host that records the requests it gets and answers each with `reply`.
class RecordingHost {
 public:
  // The reply is moved into the handler, which may run on the server's threads, so the mutex
  // guards the recorded requests.
  RecordingHost(const std::string& database, std::string reply) : server_(database) {
    server_.Serve([this, reply = std::move(reply)](std::string_view request) {
      std::lock_guard lock(mutex_);
      requests_.emplace_back(request);
      return reply;
    });
  }
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> requests_;  // guarded by mutex_
  host::run::ControlServer server_;    // last: stops before what it records into goes
};

TEST_F(ImportCommandTest, AnImportBesideARunningHostStoresTheTreeAndTellsTheHost) {
  // A reply in the host's success form, handled=1.
  RecordingHost runningHost(Database(), "ok\nhandled=1\n");
  const std::string before = DatabaseBytes();
  const auto run = Import();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "imported")) << run.out;
  EXPECT_FALSE(DatabaseBytes() == before) << "the import stores the tree itself";
  const auto requests = runningHost.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The import sends exactly one request, and it must decode as a stored configuration for the
  // default driver type.
  const auto request = host::run::DecodeRequest(requests.front());
  ASSERT_TRUE(request) << requests.front();
  const auto* stored = std::get_if<host::run::StoredConfiguration>(&*request);
  ASSERT_TRUE(stored) << requests.front();
  EXPECT_EQ(stored->driverType, host::storage::kDefaultDriverType);
}

TEST_F(ImportCommandTest, WhatIsNotStoredIsNotToldAndARefusalIsWarnedOf) {
  // The host's error reply is the refusal the import must warn of.
  RecordingHost runningHost(Database(), "error\nmessage=the host is stopping\n");
  const auto dryRun = Import({"--dry-run"});
  ASSERT_EQ(dryRun.exitCode, 0) << dryRun.err;
  // A dry run commits nothing, so it tells the host nothing either.
  EXPECT_TRUE(runningHost.Requests().empty()) << "a dry run stores nothing";

  const auto run = Import();
  // A refused notice does not turn a successful import into a failure; it is only warned of on
  // standard error.
  EXPECT_EQ(run.exitCode, 0) << "the import itself succeeded: " << run.err;
  EXPECT_TRUE(Contains(run.err,
                       "did not take the stored configuration: the host is stopping; "
                       "restart it"))
      << run.err;
}

TEST_F(ImportCommandTest, AFirstImportGivesTheDriverNodeTheConfiguratorsShape) {
  // Qt warns of a missing runtime folder; the terminal shows only what the import says.
  const ScopedEnvironment noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
  const auto import = Import();
  ASSERT_EQ(import.exitCode, 0) << import.err;
  // With the runtime folder warning removed, standard error must be empty.
  EXPECT_EQ(import.err, "");
  const auto tree = Tree();

  // Settings, device list and zone list, in that order, as members 0 of lists 3, 0 and 1.
  const auto fixed = Children(tree, kDriverId);
  ASSERT_EQ(fixed.size(), 3u);
  const auto& driver = tree.at(kDriverId).config;
  // members maps a list number to node ids: the settings are list 3, the devices list 0, the zones
  // list 1.
  EXPECT_EQ(driver.members.at(3), std::vector<LONG>{fixed[0]});
  EXPECT_EQ(driver.members.at(0), std::vector<LONG>{fixed[1]});
  EXPECT_EQ(driver.members.at(1), std::vector<LONG>{fixed[2]});

  // The settings take their defaults and keep the file.
  const auto& settings = tree.at(fixed[0]);
  // Kind 26 is the settings node. It is not operational, unlike the devices, which the loop below
  // checks.
  EXPECT_EQ(settings.config.kind, 26);
  EXPECT_EQ(settings.config.name, "Настройки");
  EXPECT_FALSE(settings.config.operational);
  EXPECT_EQ(String(settings, "ip"), "127.0.0.1");
  EXPECT_EQ(String(settings, "portserver"), "8096");
  EXPECT_EQ(String(settings, "portclient"), "8097");
  EXPECT_EQ(String(settings, "logging"), "false");
  EXPECT_TRUE(Contains(String(settings, "config"), "Рубеж-2АМ"));
  // Indexes 1 and 2 into fixed are the device list and the zone list, both of kind 43.
  for (const auto& [index, name] : {std::pair{1, "Приборы"}, std::pair{2, "Зоны"}}) {
    EXPECT_EQ(tree.at(fixed[index]).config.kind, 43) << name;
    EXPECT_EQ(tree.at(fixed[index]).config.name, name);
    EXPECT_FALSE(tree.at(fixed[index]).config.operational) << name;
  }

  // The container's children are the top-level devices, by kind then address (a device of an
  // undeclared type has kind 0, so it comes first).
  const auto top = Children(tree, fixed[1]);
  ASSERT_EQ(top.size(), 3u);
  struct Expected {
    const char* description;
    LONG id;
    LONG kind;
    LONG address;
    std::string name;
  };
  // Under the panel, by kind then address: Табло (5, 9), the long-named input (6, 0) and Датчик 5
  // (6, 5).
  const auto panel = Children(tree, top[1]);
  ASSERT_EQ(panel.size(), 3u);
  const auto below = Children(tree, panel[1]);
  ASSERT_EQ(below.size(), 1u);
  const std::vector<Expected> expected{
      {"undeclared type at the top: kind 0", top[0], 0, 4, "Без типа"},
      {"panel without a name: its type name and address", top[1], 5, 2, "Рубеж-2АМ 2"},
      {"output after the device", top[2], 10, 7, "Реле"},
      {"indicator first among the panel's children (a device)", panel[0], 5, 9, "Табло"},
      {"input at address 0 keeps it; its name cut to 255 characters", panel[1], 6, 0,
       kLongName.substr(0, 255 * 2)},
      {"input at address 5", panel[2], 6, 5, "Датчик 5"},
      {"undeclared type below an input: kind 0", below[0], 0, 1, "Неизвестный"},
  };
  for (const auto& node : expected) {
    const auto& config = tree.at(node.id).config;
    EXPECT_EQ(config.kind, node.kind) << node.description;
    EXPECT_EQ(config.address, node.address) << node.description;
    EXPECT_EQ(config.name, node.name) << node.description;
    EXPECT_TRUE(config.operational) << node.description;
    // Each device's "parameters" holds an XML document that must parse and carry a non-empty GUID.
    rubezh::ParamDocument document;
    ASSERT_TRUE(document.LoadXmlText(String(tree.at(node.id), "parameters"))) << node.description;
    EXPECT_FALSE(rubezh::GetParamValue(document, "GUID").empty()) << node.description;
  }
  // The indicator's zone numbers 3 and 5 become lines, each ending in CR LF. A device without the
  // property gets an empty string.
  EXPECT_EQ(String(tree.at(panel[0]), "indicators"), "3\r\n5\r\n");
  EXPECT_EQ(String(tree.at(panel[2]), "indicators"), "");

  // Zones by number, with the devices that joined them, each once, in the order they joined.
  const auto zones = Children(tree, fixed[2]);
  ASSERT_EQ(zones.size(), 2u);
  // Zones are sorted by number, so Холл (number 1) comes first although the file declares it
  // second.
  const auto& hall = tree.at(zones[0]).config;
  const auto& store = tree.at(zones[1]).config;
  EXPECT_EQ(hall.kind, 13);
  EXPECT_EQ(hall.address, 1);
  EXPECT_EQ(hall.name, "Холл");
  EXPECT_EQ(store.address, 2);
  EXPECT_EQ(store.name, "Склад");
  // Датчик 5 names Холл twice but is listed once. It comes before the long-named input because it
  // joins first in the file.
  EXPECT_EQ(hall.members.at(1), (std::vector<LONG>{panel[2], panel[1]}));
  EXPECT_EQ(store.members.at(1), std::vector<LONG>{panel[2]});
  EXPECT_TRUE(Contains(import.out, "imported")) << import.out;
}

TEST_F(ImportCommandTest, TheSampleSiteImportsWithItsDevicesAndZones) {
  const auto import = ImportFile(SAMPLE_SITE);
  ASSERT_EQ(import.exitCode, 0) << import.err;
  const auto tree = Tree();
  const auto& driver = tree.at(kDriverId).config;
  // The front of member list 0 is the device list node, and the front of list 1 is the zone list
  // node.
  const LONG devices = driver.members.at(0).front();
  const LONG zones = driver.members.at(1).front();
  // The sample site must import with more than ten device nodes below the device list and four
  // zones.
  EXPECT_GT(NamesBelow(tree, devices).size(), 10u);
  EXPECT_EQ(Children(tree, zones).size(), 4u);
}

TEST_F(ImportCommandTest, ADryRunPrintsThePlanAndLeavesTheDatabaseByteIdentical) {
  const std::string empty = DatabaseBytes();
  const auto first = Import({"--dry-run"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // The plan names each node it would create, and the output says that nothing was changed.
  EXPECT_TRUE(Contains(first.out, "create \"Датчик 5\"")) << first.out;
  EXPECT_TRUE(Contains(first.out, "nothing was changed")) << first.out;
  EXPECT_TRUE(DatabaseBytes() == empty);

  ASSERT_EQ(Import().exitCode, 0);
  std::ofstream(folder_ / "changed.fsc", std::ios::binary) << ChangedSite();
  const std::string imported = DatabaseBytes();
  // --yes allows the deletions, but --dry-run still commits none of them.
  const auto second = ImportFile((folder_ / "changed.fsc").string(), {"--dry-run", "--yes"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_TRUE(Contains(second.out, "create \"Реле 2\"")) << second.out;
  EXPECT_TRUE(Contains(second.out, "delete \"Без типа\"")) << second.out;
  EXPECT_TRUE(Contains(second.out, "delete \"Склад\"")) << second.out;
  // Датчик 5 is updated because it lost its membership in the removed zone Склад.
  EXPECT_TRUE(Contains(second.out, "update \"Датчик 5\"")) << second.out;
  EXPECT_TRUE(DatabaseBytes() == imported);
}

TEST_F(ImportCommandTest, ARemovalNeedsYesAndRenamingNeedsRename) {
  ASSERT_EQ(Import().exitCode, 0);
  std::ofstream(folder_ / "changed.fsc", std::ios::binary) << ChangedSite();
  const std::string changed = (folder_ / "changed.fsc").string();
  const std::string imported = DatabaseBytes();

  // Without --yes, deletions refuse the whole import with kRefused. The refusal lists what would
  // go and names the option that allows it.
  const auto refused = ImportFile(changed);
  EXPECT_EQ(refused.exitCode, kRefused) << refused.err;
  EXPECT_TRUE(Contains(refused.err, "Без типа")) << "the listing names the device: " << refused.err;
  EXPECT_TRUE(Contains(refused.err, "Склад")) << "and the zone: " << refused.err;
  EXPECT_TRUE(Contains(refused.err, "--yes")) << refused.err;
  EXPECT_TRUE(DatabaseBytes() == imported) << "nothing changed";

  const auto kept = ImportFile(changed, {"--yes"});
  ASSERT_EQ(kept.exitCode, 0) << kept.err;
  auto tree = Tree();
  auto names = NamesBelow(tree, kDriverId);
  // has captures names by reference, so assigning names again further down changes what it
  // searches.
  const auto has = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_FALSE(has("Без типа"));
  EXPECT_FALSE(has("Склад"));
  EXPECT_TRUE(has("Реле 2")) << "the new relay was created";
  EXPECT_TRUE(has("Реле")) << "without --rename the relay keeps its name";
  EXPECT_FALSE(has("Реле пожарное"));

  // --rename alone succeeds because the previous import already deleted what the file lacks.
  const auto renamed = ImportFile(changed, {"--rename"});
  ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
  names = NamesBelow(Tree(), kDriverId);
  EXPECT_TRUE(has("Реле пожарное")) << "with --rename it takes the file's name";
  EXPECT_FALSE(has("Реле"));
}

TEST_F(ImportCommandTest, AMalformedFileOrAMissingDriverChangesNothing) {
  // A zone number that is no number, a root element other than config, and text that is no XML at
  // all.
  std::ofstream(folder_ / "broken.fsc") << "<config><zone no=\"x\" idx=\"1\"/></config>";
  std::ofstream(folder_ / "other.fsc") << "<site/>";
  std::ofstream(folder_ / "text.fsc") << "not XML at all";
  struct Case {
    const char* description;
    std::string file;
    std::vector<std::string> extra;
    int status;
  };
  const std::vector<Case> cases{
      {"a number that is none", (folder_ / "broken.fsc").string(), {}, kNotImportable},
      {"a document of another kind", (folder_ / "other.fsc").string(), {}, kNotImportable},
      {"no XML", (folder_ / "text.fsc").string(), {}, kNotImportable},
      {"no such driver node", Site(), {"--driver", "99"}, kNoDriver},
      {"no such driver node, dry run", Site(), {"--driver", "99", "--dry-run"}, kNoDriver},
  };
  // The import reads the driver's nodes as its window would, which may take node ids for the
  // settings and list nodes a fresh driver lacks; nothing of that is committed.
  const auto before = Configuration();
  for (const auto& test : cases) {
    const auto run = ImportFile(test.file, test.extra);
    EXPECT_EQ(run.exitCode, test.status) << test.description << ": " << run.err;
    EXPECT_NE(run.err, "") << test.description;
    // The comparison is of stored configuration rather than file bytes, as the comment above the
    // loop allows.
    EXPECT_TRUE(Configuration() == before) << test.description;
  }
}

TEST_F(HostCommandTest, SetStationIsRefusedWhileAHostRunsOnTheDatabase) {
  // A bound server is enough for set-station to refuse, before it looks at the node.
  host::run::ControlServer runningHost(Database());
  const auto station = Run({"set-station", "--db", Database(), "--node", "1", "--station", "2"});
  EXPECT_EQ(station.exitCode, 1);
  EXPECT_TRUE(Contains(station.err, "a host is running")) << station.err;
}

TEST_F(ImportCommandTest, SetStationStoresTheStationOfTheNodeAndEverythingBelowIt) {
  ASSERT_EQ(Import().exitCode, 0);
  // The device list node, from the driver's member list 0.
  const LONG deviceList = Tree().at(kDriverId).config.members.at(0).front();
  const auto devices = Children(Tree(), deviceList);
  ASSERT_FALSE(devices.empty());
  const auto run = Run(
      {"set-station", "--db", Database(), "--node", std::to_string(deviceList), "--station", "7"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto tree = Tree();
  // The station goes to the named node and below it. The driver above keeps 0, and the loop checks
  // the children of the first device.
  EXPECT_EQ(tree.at(kDriverId).config.station, 0) << "the node above keeps its station";
  EXPECT_EQ(tree.at(deviceList).config.station, 7);
  for (const auto& [id, node] : tree) {
    if (node.config.parent == devices.front()) {
      EXPECT_EQ(node.config.station, 7) << "node " << id;
    }
  }
  EXPECT_EQ(tree.at(devices.front()).config.station, 7);
  // An id no node has gives status 1 and names that id.
  const auto unknown = Run({"set-station", "--db", Database(), "--node", "999", "--station", "7"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_TRUE(Contains(unknown.err, "node 999 does not exist")) << unknown.err;
}

TEST_F(HostCommandTest, CommandWithoutARunningHostSaysSo) {
  // Without a server the command fails at once. With a missing database it says the database does
  // not exist instead.
  const auto run = Run({"command", "--db", Database(), "--object", "1", "--code", "4"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "no velantis-host is running on")) << run.err;
  const auto missing =
      Run({"command", "--db", (folder_ / "none.db").string(), "--object", "1", "--code", "4"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(Contains(missing.err, "does not exist")) << missing.err;
}

TEST_F(HostCommandTest, CommandShowsTheHostsRefusalAndAnswer) {
  host::run::ControlServer runningHost(Database());
  std::mutex mutex;
  std::string seen;  // guarded by mutex
  // The match includes the line end, so object=50 or object=5x would not count as object 5.
  runningHost.Serve([&](std::string_view request) {
    std::lock_guard lock(mutex);
    seen = request;
    return std::string(seen.find("object=5\n") != std::string::npos
                           ? "error\nmessage=object 5 does not exist\n"
                           : "ok\nhandled=1\n");
  });
  const auto refused = Run({"command", "--db", Database(), "--object", "5", "--code", "4"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("the host refused the command: object 5 does not exist"),
            std::string::npos)
      << refused.err;
  const auto done = Run({"command", "--db", Database(), "--object", "6", "--code", "2", "--relay",
                         "--origin", "пульт"});
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_NE(done.out.find("handled=true"), std::string::npos) << done.out;
  // The handler writes seen on the server's side, so reading it here takes the same lock.
  std::lock_guard lock(mutex);
  // The exact request text: flag defaults to 0, --relay gives relay=1, and the origin is passed
  // through as UTF-8 unchanged.
  EXPECT_EQ(seen, "command\nobject=6\ncode=2\nflag=0\nrelay=1\norigin=пульт\n");
}

}  // namespace
