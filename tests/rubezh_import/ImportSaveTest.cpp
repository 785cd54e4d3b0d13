// Saving after an import: the next session reads the imported tree back as it was imported.
#include <gtest/gtest.h>

#include "tests/rubezh_import/support/ImportFixture.h"
#include "tests/rubezh_import/support/Sites.h"

namespace pyratune::import_testing {
namespace {

using notice::Answer;

class ImportSaveTest : public ImportFixture {};

TEST_F(ImportSaveTest, SavedImportReadsBackAsImported) {
  FscSite site = BaseSite();
  site.Devices.push_back({kIndicator, 2, "Индикатор", TestGuid(60), {}, {}, {"1", "2"}});
  Import(site);
  const std::string imported = Model();

  SaveAndReopen();

  EXPECT_EQ(Model(), imported);
  EXPECT_EQ(MemberNames(Item("Лестница")), (std::vector<std::string>{"Дымовой 1", "Реле 3"}));
}

TEST_F(ImportSaveTest, SavedReimportKeepsItsChangesAndTheNewFileText) {
  FscSite site = BaseSite();
  site.Devices.push_back({kIndicator, 2, "Индикатор", TestGuid(60), {}, {}, {"1", "2"}});
  Import(site);
  SaveAndReopen();
  // Only updates: no node is new, so only what the import wrote itself can reach the host.
  site.Devices.back().IndicatorZones = {"7"};
  Panel(site).Children[2].Address = 8;
  questions_.Answer(Answer::No);
  Import(site);
  const std::string reimported = Model();
  const std::string fileText = Options().ConfigText;

  SaveAndReopen();

  EXPECT_EQ(Model(), reimported);
  EXPECT_EQ(Item("Индикатор").Indicators, std::vector<std::string>{"7"});
  EXPECT_EQ(Item("Реле 3").Address, 8);
  EXPECT_EQ(Options().ConfigText, fileText);
}

}  // namespace
}  // namespace pyratune::import_testing
