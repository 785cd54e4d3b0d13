// The import without a window that the host's command line runs: options in place of questions,
// the result as lines, and the driver's subtree committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "common/com/Bstr.h"
#include "common/com/ComObject.h"
#include "configurator/rubezh/headless/TPyratuneImport.h"
#include "testing/Files.h"
#include "tests/rubezh_import/support/ImportFixture.h"
#include "tests/rubezh_import/support/Sites.h"

namespace pyratune::import_testing {
namespace {

// What the import reported.
class RecordedReport : public com::ComObject<IPyratuneImportReport> {
 public:
  // Only the last progress pair is kept.
  HRESULT STDMETHODCALLTYPE Progress(LONG done, LONG total) override {
    LastProgress = {done, total};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Line(BSTR text) override {
    Lines.push_back(com::BstrToUtf8(text));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Message(BSTR text) override {
    Messages.push_back(com::BstrToUtf8(text));
    return S_OK;
  }

  // -1, -1 shows that Progress was never called.
  std::pair<LONG, LONG> LastProgress{-1, -1};
  std::vector<std::string> Lines;
  std::vector<std::string> Messages;
};

// True when any line begins with start. An empty list gives false.
bool AnyStartsWith(const std::vector<std::string>& lines, std::string_view start) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.starts_with(start); });
}

class HeadlessImportTest : public ImportFixture {
 protected:
  // The test's own model would hold the driver's uncommitted lists: the import runs without it.
  HeadlessImportTest() { Close(); }

  // A new report for each run, so Lines and Messages hold only that run. outcome starts at -1, so
  // an outcome that was never set stays visible.
  LONG RunImport(const std::filesystem::path& file, LONG options, LONG driverId = 0) {
    report_ = com::MakeCom<RecordedReport>();
    const auto import = com::MakeCom<TPyratuneImport>();
    LONG outcome = -1;
    // Works over the site's real core, with driverId 0 unless a test passes another id.
    EXPECT_EQ(import->Import(site_.CoreInterface().Get(), driverId, com::Bstr(file.string()).Get(),
                             options, report_.Get(), &outcome),
              S_OK);
    return outcome;
  }

  // What the next session reads from the database.
  void ReopenModel() {
    // Reopens the site, then opens the model, so the checks read what was committed.
    Reopen();
    Open();
  }

  com::ComPtr<RecordedReport> report_;
};

TEST_F(HeadlessImportTest, AFirstImportIsCommittedAndSummarised) {
  const auto file = WriteSite(BaseSite());
  EXPECT_EQ(RunImport(file, 0), kPyratuneImportCompleted);
  // BaseSite holds seven nodes (channel, panel, three devices, two zones), so progress ends at 7
  // of 7 and the summary says created 7.
  EXPECT_EQ(report_->LastProgress, (std::pair<LONG, LONG>{7, 7}));
  ASSERT_FALSE(report_->Lines.empty());
  EXPECT_TRUE(report_->Lines.back().starts_with("imported ")) << report_->Lines.back();
  EXPECT_NE(report_->Lines.back().find("created 7"), std::string::npos);

  ReopenModel();
  EXPECT_TRUE(HasItem("Дымовой 1"));
  EXPECT_EQ(Zones().GetChildCount(), 2u);
}

TEST_F(HeadlessImportTest, ADryRunListsThePlanAndLeavesTheDatabaseAsItWas) {
  const auto file = WriteSite(BaseSite());
  // A byte copy of the database file, compared after a reopen to show that nothing was written.
  const std::string before = pyravex::testkit::ReadFile(site_.DatabaseFile());
  EXPECT_EQ(RunImport(file, kPyratuneImportDryRun), kPyratuneImportPlanned);
  EXPECT_TRUE(AnyStartsWith(report_->Lines, "create \"Канал 1\""));
  EXPECT_TRUE(report_->Lines.back().starts_with("would create 7, update 0"))
      << report_->Lines.back();

  site_.Reopen();
  EXPECT_EQ(pyravex::testkit::ReadFile(site_.DatabaseFile()), before);
}

TEST_F(HeadlessImportTest, RemovalsAreRefusedWithTheListingUnlessAllowed) {
  EXPECT_EQ(RunImport(WriteSite(BaseSite()), 0), kPyratuneImportCompleted);
  FscSite smaller = BaseSite();
  Panel(smaller).Children.pop_back();  // Реле 3
  const auto file = WriteSite(smaller);

  // Without the Yes option, the removal of Реле 3 is refused and the listing is reported.
  EXPECT_EQ(RunImport(file, 0), kPyratuneImportRefused);
  EXPECT_TRUE(AnyStartsWith(report_->Messages, "Реле 3 (Адрес 3)"));
  EXPECT_TRUE(AnyStartsWith(report_->Messages, "nothing was changed"));
  ReopenModel();
  EXPECT_TRUE(HasItem("Реле 3"));
  // The model is closed again before the next import, since it would hold the driver's lists.
  Close();

  EXPECT_EQ(RunImport(file, kPyratuneImportYes), kPyratuneImportCompleted);
  ReopenModel();
  EXPECT_FALSE(HasItem("Реле 3"));
  EXPECT_TRUE(HasItem("Дымовой 1"));
}

TEST_F(HeadlessImportTest, RenamingFollowsTheOption) {
  EXPECT_EQ(RunImport(WriteSite(BaseSite()), 0), kPyratuneImportCompleted);
  FscSite renamed = BaseSite();
  Panel(renamed).Name = "Прибор А";
  const auto file = WriteSite(renamed);

  // Without the Rename option, the stored name is kept.
  EXPECT_EQ(RunImport(file, 0), kPyratuneImportCompleted);
  ReopenModel();
  EXPECT_TRUE(HasItem("Прибор 1"));
  Close();

  EXPECT_EQ(RunImport(file, kPyratuneImportRename), kPyratuneImportCompleted);
  ReopenModel();
  EXPECT_TRUE(HasItem("Прибор А"));
}

TEST_F(HeadlessImportTest, AFileThatIsNoConfigurationChangesNothing) {
  // A truncated XML file in the log folder.
  const auto file = std::filesystem::path(logFolder_.Path()) / "broken.fsc";
  std::ofstream(file) << "<config><dev";
  const std::string before = pyravex::testkit::ReadFile(site_.DatabaseFile());
  // The plain run and the dry run both report the file as invalid.
  for (const LONG options : {LONG{0}, kPyratuneImportDryRun}) {
    EXPECT_EQ(RunImport(file, options), kPyratuneImportInvalid);
    EXPECT_TRUE(AnyStartsWith(report_->Messages, "Неверный файл конфигурации!"));
  }
  site_.Reopen();
  EXPECT_EQ(pyravex::testkit::ReadFile(site_.DatabaseFile()), before);
}

TEST_F(HeadlessImportTest, ANodeThatIsNoRubezhDriverIsRefused) {
  // 999 is used as an id that the site does not know as a Rubezh driver node.
  EXPECT_EQ(RunImport(WriteSite(BaseSite()), 0, 999), kPyratuneImportNoDriver);
  EXPECT_TRUE(AnyStartsWith(report_->Messages, "node 999 is not a Rubezh driver node"));
}

}  // namespace
}  // namespace pyratune::import_testing
