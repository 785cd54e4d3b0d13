// `velantis-host seed`, `set-station` and the errors of `command`, run as processes: the stored
// tree a seed leaves, and the clear refusals.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>

#include "configurator/rubezh/reader/ParamDocument.h"
#include "host/run/ControlSocket.h"
#include "host/storage/NodeRepository.h"
#include "testing/TempFolder.h"
#include "tests/host/ProgramRun.h"

namespace {

using host::storage::StoredNode;

// A site written for this test: a container whose children become top-level records, devices of
// every kind in an order the seed must sort, a device of an undeclared type at the top and below
// an input, a name longer than 255 characters, an indicator panel showing two zones, and zones
// declared before the devices that join them (one device names a zone twice).
const std::string kLongName = [] {
  std::string name;
  for (int i = 0; i < 300; ++i)
    name += "Ж";
  return name;
}();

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

class SeedCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(Site(), std::ios::binary) << kSite;
    const auto init = Run({"init", "--db", Database(), "--name", "Рубеж"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
  }

  ProgramRun Run(const std::vector<std::string>& arguments) const {
    return ProgramRun::Run(folder_.Path(), arguments);
  }
  std::string Database() const { return (folder_ / "site.db").string(); }
  std::string Site() const { return (folder_ / "site.fsc").string(); }

  ProgramRun Seed(std::vector<std::string> extra = {}) const {
    std::vector<std::string> arguments{"seed", "--db", Database(), Site()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return Run(arguments);
  }

  // The committed tree by node id.
  std::map<LONG, StoredNode> Tree() const {
    host::storage::NodeRepository repository(host::storage::HostDatabase::Open(Database()));
    std::map<LONG, StoredNode> nodes;
    for (auto& node : repository.LoadAll())
      nodes.emplace(node.id, std::move(node));
    return nodes;
  }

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
    return found == node.config.params.end() ? "<missing>" : *found->second.AsString();
  }

  pyravex::testkit::TempFolder folder_;
};

constexpr LONG kDriverId = 1;

TEST_F(SeedCommandTest, GivesTheDriverNodeTheConfiguratorsShape) {
  const auto seed =
      Seed({"--ip", "10.1.2.3", "--portserver", "18096", "--portclient", "18097", "--logging"});
  ASSERT_EQ(seed.exitCode, 0) << seed.err;
  const auto tree = Tree();

  // Settings, device list and zone list, in that order, as members 0 of lists 3, 0 and 1.
  const auto fixed = Children(tree, kDriverId);
  ASSERT_EQ(fixed.size(), 3u);
  const auto& driver = tree.at(kDriverId).config;
  EXPECT_EQ(driver.members.at(3), std::vector<LONG>{fixed[0]});
  EXPECT_EQ(driver.members.at(0), std::vector<LONG>{fixed[1]});
  EXPECT_EQ(driver.members.at(1), std::vector<LONG>{fixed[2]});

  const auto& settings = tree.at(fixed[0]);
  EXPECT_EQ(settings.config.kind, 26);
  EXPECT_EQ(settings.config.name, "Настройки");
  EXPECT_FALSE(settings.config.operational);
  EXPECT_EQ(String(settings, "ip"), "10.1.2.3");
  EXPECT_EQ(String(settings, "portserver"), "18096");
  EXPECT_EQ(String(settings, "portclient"), "18097");
  EXPECT_EQ(String(settings, "logging"), "true");
  EXPECT_NE(String(settings, "config").find("Рубеж-2АМ"), std::string::npos);
  for (const auto& [index, name] : {std::pair{1, "Приборы"}, std::pair{2, "Зоны"}}) {
    EXPECT_EQ(tree.at(fixed[index]).config.kind, 43) << name;
    EXPECT_EQ(tree.at(fixed[index]).config.name, name);
    EXPECT_FALSE(tree.at(fixed[index]).config.operational) << name;
  }

  // The container's children are the top-level devices, by kind then address; the device of an
  // undeclared type keeps the kind of the list it is created under.
  const auto top = Children(tree, fixed[1]);
  ASSERT_EQ(top.size(), 3u);
  struct Expected {
    const char* description;
    LONG id;
    LONG kind;
    LONG address;
    std::string name;
  };
  const auto panel = Children(tree, top[1]);
  ASSERT_EQ(panel.size(), 3u);
  const auto below = Children(tree, panel[1]);
  ASSERT_EQ(below.size(), 1u);
  const std::vector<Expected> expected{
      {"undeclared type at the top", top[0], 43, 4, "Без типа"},
      {"panel without a name: its type name and address", top[1], 5, 2, "Рубеж-2АМ 2"},
      {"output after the device", top[2], 10, 7, "Реле"},
      {"indicator first among the panel's children (a device)", panel[0], 5, 9, "Табло"},
      {"input at address 0 keeps it; its name cut to 255 characters", panel[1], 6, 0,
       kLongName.substr(0, 255 * 2)},
      {"input at address 5", panel[2], 6, 5, "Датчик 5"},
      {"undeclared type below an input takes the input's kind", below[0], 6, 1, "Неизвестный"},
  };
  for (const auto& node : expected) {
    const auto& config = tree.at(node.id).config;
    EXPECT_EQ(config.kind, node.kind) << node.description;
    EXPECT_EQ(config.address, node.address) << node.description;
    EXPECT_EQ(config.name, node.name) << node.description;
    EXPECT_TRUE(config.operational) << node.description;
    rubezh::ParamDocument document;
    ASSERT_TRUE(document.LoadXmlText(String(tree.at(node.id), "parameters"))) << node.description;
    EXPECT_FALSE(rubezh::GetParamValue(document, "GUID").empty()) << node.description;
  }
  EXPECT_EQ(String(tree.at(panel[0]), "indicators"), "3\r\n5\r\n");
  EXPECT_EQ(String(tree.at(panel[2]), "indicators"), "");

  // Zones by number, with the devices that joined them, each once, in the order they joined.
  const auto zones = Children(tree, fixed[2]);
  ASSERT_EQ(zones.size(), 2u);
  const auto& hall = tree.at(zones[0]).config;
  const auto& store = tree.at(zones[1]).config;
  EXPECT_EQ(hall.kind, 13);
  EXPECT_EQ(hall.address, 1);
  EXPECT_EQ(hall.name, "Холл");
  EXPECT_EQ(store.address, 2);
  EXPECT_EQ(store.name, "Склад");
  EXPECT_EQ(hall.members.at(1), (std::vector<LONG>{panel[2], panel[1]}));
  EXPECT_EQ(store.members.at(1), std::vector<LONG>{panel[2]});
  EXPECT_NE(seed.out.find("7 devices"), std::string::npos) << seed.out;
}

TEST_F(SeedCommandTest, RefusesToSeedTwiceAndKeepsTheTree) {
  ASSERT_EQ(Seed().exitCode, 0);
  const auto before = Tree().size();
  const auto again = Seed();
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("already holds devices or zones"), std::string::npos) << again.err;
  EXPECT_EQ(Tree().size(), before);
}

TEST_F(SeedCommandTest, RefusesWhatCannotBeSeeded) {
  std::ofstream(folder_ / "broken.fsc") << "<config><zone no=\"x\" idx=\"1\"/></config>";
  std::ofstream(folder_ / "other.fsc") << "<site/>";
  struct Case {
    const char* description;
    std::vector<std::string> arguments;
    const char* error;
  };
  const std::vector<Case> cases{
      {"a file that is not a valid configuration",
       {"seed", "--db", Database(), (folder_ / "broken.fsc").string()},
       "not a valid FireSec configuration file"},
      {"a file of another kind",
       {"seed", "--db", Database(), (folder_ / "other.fsc").string()},
       "not a valid FireSec configuration file"},
      {"a node that is not a driver node",
       {"seed", "--db", Database(), Site(), "--node", "0"},
       "is not a driver node"},
      {"a missing database",
       {"seed", "--db", (folder_ / "none.db").string(), Site()},
       "does not exist"},
      {"a port out of range",
       {"seed", "--db", Database(), Site(), "--portserver", "70000"},
       "portserver"},
  };
  for (const auto& test : cases) {
    const auto run = Run(test.arguments);
    EXPECT_NE(run.exitCode, 0) << test.description;
    EXPECT_NE(run.err.find(test.error), std::string::npos) << test.description << ": " << run.err;
  }
  EXPECT_EQ(Tree().size(), 2u) << "nothing was stored";
}

TEST_F(SeedCommandTest, RefusesWhileAHostRunsOnTheDatabase) {
  host::run::ControlServer runningHost(Database());
  const auto seed = Seed();
  EXPECT_EQ(seed.exitCode, 1);
  EXPECT_NE(seed.err.find("a host is running"), std::string::npos) << seed.err;
  const auto station = Run({"set-station", "--db", Database(), "--node", "1", "--station", "2"});
  EXPECT_EQ(station.exitCode, 1);
  EXPECT_NE(station.err.find("a host is running"), std::string::npos) << station.err;
}

TEST_F(SeedCommandTest, SetStationStoresTheStationOfTheNodeAndEverythingBelowIt) {
  ASSERT_EQ(Seed().exitCode, 0);
  const LONG deviceList = Tree().at(kDriverId).config.members.at(0).front();
  const auto devices = Children(Tree(), deviceList);
  ASSERT_FALSE(devices.empty());
  const auto run = Run(
      {"set-station", "--db", Database(), "--node", std::to_string(deviceList), "--station", "7"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto tree = Tree();
  EXPECT_EQ(tree.at(kDriverId).config.station, 0) << "the node above keeps its station";
  EXPECT_EQ(tree.at(deviceList).config.station, 7);
  for (const auto& [id, node] : tree) {
    if (node.config.parent == devices.front()) {
      EXPECT_EQ(node.config.station, 7) << "node " << id;
    }
  }
  EXPECT_EQ(tree.at(devices.front()).config.station, 7);
  const auto unknown = Run({"set-station", "--db", Database(), "--node", "999", "--station", "7"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("node 999 does not exist"), std::string::npos) << unknown.err;
}

TEST_F(SeedCommandTest, CommandWithoutARunningHostSaysSo) {
  const auto run = Run({"command", "--db", Database(), "--object", "1", "--code", "4"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("no velantis-host is running on"), std::string::npos) << run.err;
  const auto missing =
      Run({"command", "--db", (folder_ / "none.db").string(), "--object", "1", "--code", "4"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
}

TEST_F(SeedCommandTest, CommandShowsTheHostsRefusalAndAnswer) {
  host::run::ControlServer runningHost(Database());
  std::mutex mutex;
  std::string seen;  // guarded by mutex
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
  std::lock_guard lock(mutex);
  EXPECT_EQ(seen, "command\nobject=6\ncode=2\nflag=0\nrelay=1\norigin=пульт\n");
}

}  // namespace
