// The dry run: what an import would create, update, leave at another place and remove, worked
// out without changing anything, and what the import then does.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/host/HostNodes.h"
#include "configurator/rubezh/import/ImportPlan.h"
#include "configurator/rubezh/reader/RubezhReadConfig.h"
#include "tests/rubezh_import/support/ImportFixture.h"
#include "tests/rubezh_import/support/Sites.h"

namespace pyratune::import_testing {
namespace {

using notice::Answer;
using Names = std::vector<std::string>;

// Collects the planned names in the plan's own order, so each test compares the full sequence,
// order included, and not just the set.
Names NamesOf(const std::vector<PlannedNode>& nodes) {
  Names names;
  for (const PlannedNode& node : nodes)
    names.push_back(node.Name);
  return names;
}

class ImportPlanTest : public ImportFixture {
 protected:
  // Writes the site to a file and loads it into device and zone record lists before planning
  // against the driver. A failed load is reported through EXPECT_TRUE, but planning still runs on
  // whatever the lists hold. `rename` is passed straight to PlanImport.
  ImportPlan Plan(const FscSite& site, bool rename) {
    rubezh::RubezhConfigList devices;
    rubezh::RubezhConfigList zones;
    std::string text;
    EXPECT_TRUE(rubezh::LoadConfigFile(WriteSite(site), devices, zones, text));
    return PlanImport(Driver(), devices, zones, rename);
  }

  // What the host holds below the driver, as names and parameters.
  std::string HostSubtree() {
    std::string out;
    Describe(*site_.Driver().Get(), 0, out);
    return out;
  }

  // Writes one line per node, indented two spaces per level, with its name, address and parameters
  // string, then its children in host order. Any change to a name, address, parameter or the
  // tree's shape changes the text.
  static void Describe(IBSubDevice& node, int depth, std::string& out) {
    out += std::string(2 * depth, ' ') + host::NodeName(node) + " " +
           std::to_string(host::NodeAddress(node)) + " " +
           testing_support::HostString(node, "parameters") + "\n";
    for (const auto& child : host::NodeChildren(node))
      Describe(*child.Get(), depth + 1, out);
  }
};

// The driver holds nothing yet, so every record is planned as new. Devices come first in
// pre-order, then zones.
TEST_F(ImportPlanTest, FirstImportCreatesEverything) {
  const ImportPlan plan = Plan(BaseSite(), false);
  EXPECT_EQ(NamesOf(plan.Created),
            (Names{"Канал 1", "Прибор 1", "Дымовой 1", "Дымовой 2", "Реле 3", "Холл", "Лестница"}));
  // Created[2] is Дымовой 1. Its path is the chain of parents below the device list.
  EXPECT_EQ(plan.Created[2].Path, "Приборы / Канал 1 / Прибор 1");
  EXPECT_EQ(plan.Created[5].Path, "Зоны");
  EXPECT_TRUE(plan.Updated.empty());
  EXPECT_TRUE(plan.Moved.empty());
  EXPECT_TRUE(plan.Deleted.empty());
}

TEST_F(ImportPlanTest, ListsWhatTheImportDoesAndChangesNothing) {
  FscSite site = BaseSite();
  site.Devices.push_back({kChannel, 2, "Канал 2", TestGuid(6)});
  // Канал 2 is imported first so that the later file can place the panel under a channel that
  // already exists.
  Import(site);
  // Прибор 1 moves to Канал 2 and gets a new detector; Реле 3 and Лестница go; zone 3 is new.
  FscSite next = site;
  // This is a copy. The edits below reach `next` only through the push_back into Канал 2 after
  // Канал 1 is emptied.
  FscDevice panel = Panel(next);
  // Drops the panel's last child, Реле 3.
  panel.Children.pop_back();
  panel.Children.push_back({kDetector, 9, "Дымовой 9", TestGuid(9)});
  panel.Name = "Прибор первый";
  next.Devices[0].Children.clear();
  next.Devices[1].Children.push_back(panel);
  next.Zones = {{1, "Холл"}, {3, "Серверная"}};
  // Snapshots of the model, the tree and the host, so the checks below can show that planning
  // changed none of them.
  const std::string model = Model();
  const std::string tree = Tree();
  const std::string host = HostSubtree();

  const ImportPlan plan = Plan(next, false);

  EXPECT_EQ(Model(), model);
  EXPECT_EQ(Tree(), tree);
  EXPECT_EQ(HostSubtree(), host);
  EXPECT_EQ(NamesOf(plan.Created), (Names{"Дымовой 9", "Серверная"}));
  // The new detector's path names Канал 1, where Прибор 1 still is, not Канал 2 from the file. Its
  // Node is null because nothing exists for it yet.
  EXPECT_EQ(plan.Created[0].Path, "Приборы / Канал 1 / Прибор 1") << "below the node left in place";
  EXPECT_EQ(plan.Created[0].Node, nullptr);
  // Every existing node that the file still holds is listed as updated. Прибор 1 appears both here
  // and in Moved.
  EXPECT_EQ(NamesOf(plan.Updated),
            (Names{"Канал 1", "Канал 2", "Прибор 1", "Дымовой 1", "Дымовой 2", "Холл"}));
  ASSERT_EQ(plan.Moved.size(), 1u);
  EXPECT_EQ(plan.Moved[0].Name, "Прибор 1");
  EXPECT_EQ(plan.Moved[0].Node, &Item("Прибор 1"));
  // Path is where the node is now. FilePath is where the file puts it.
  EXPECT_EQ(plan.Moved[0].Path, "Приборы / Канал 1");
  EXPECT_EQ(plan.Moved[0].FilePath, "Приборы / Канал 2");
  EXPECT_EQ(NamesOf(plan.Deleted), (Names{"Реле 3", "Лестница"}));
  EXPECT_EQ(plan.Deleted[0].Node, &Item("Реле 3"));

  // Renaming shows the file's names for the nodes that exist.
  EXPECT_EQ(Plan(next, true).Moved[0].Name, "Прибор первый");

  // One queued answer for each question: No to renaming, then Ok to the deletion warning.
  questions_.Answer(Answer::No);
  questions_.Answer(Answer::Ok);
  const ImportOutcome outcome = Import(next);
  // The import's counts match the sizes of the plan made beforehand.
  EXPECT_EQ(outcome.Changes.Created, static_cast<int>(plan.Created.size()));
  EXPECT_EQ(outcome.Changes.Updated, static_cast<int>(plan.Updated.size()));
  EXPECT_EQ(outcome.Changes.Deleted, static_cast<int>(plan.Deleted.size()));
  EXPECT_TRUE(HasItem("Дымовой 9"));
  // The new detector goes below Прибор 1, which stays under Канал 1.
  EXPECT_EQ(Item("Дымовой 9").Parent(), &Item("Прибор 1"));
}

TEST_F(ImportPlanTest, NodesBelowARemovedNodeAreRemovedAndCreatedAgain) {
  Import(BaseSite());
  // Канал 1 goes; its panel, still in the file, comes to the top level.
  FscSite next;
  next.Zones = BaseSite().Zones;
  // The panel is copied out of a temporary base site that lives until the end of this statement.
  next.Devices = {Panel(*std::make_unique<FscSite>(BaseSite()))};

  const ImportPlan plan = Plan(next, false);

  // Removing Канал 1 removes its whole subtree, listed in pre-order.
  EXPECT_EQ(NamesOf(plan.Deleted),
            (Names{"Канал 1", "Прибор 1", "Дымовой 1", "Дымовой 2", "Реле 3"}));
  EXPECT_EQ(NamesOf(plan.Created), (Names{"Прибор 1", "Дымовой 1", "Дымовой 2", "Реле 3"}));
  // The panel is created again, this time directly under the device list.
  EXPECT_EQ(plan.Created[0].Path, "Приборы");
  EXPECT_EQ(NamesOf(plan.Updated), (Names{"Холл", "Лестница"}));

  questions_.Answer(Answer::No);
  questions_.Answer(Answer::Ok);
  const ImportOutcome outcome = Import(next);
  // 5 = Канал 1 with its four descendants. 4 = the panel and its three children, created anew.
  EXPECT_EQ(outcome.Changes.Deleted, 5);
  EXPECT_EQ(outcome.Changes.Created, 4);
  EXPECT_EQ(Item("Прибор 1").Parent(), &Devices());
}

}  // namespace
}  // namespace pyratune::import_testing
