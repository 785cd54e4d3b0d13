#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/notice/Notice.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/TRubezhList.h"
#include "configurator/rubezh/TRubezhOptions.h"
#include "configurator/rubezh/TRubezhs.h"
#include "configurator/rubezh/import/ImportOutcome.h"
#include "configurator/rubezh/import/NoticeImportDialogue.h"
#include "testing/TempFolder.h"
#include "tests/configurator/support/ConfiguratorTest.h"
#include "tests/configurator/support/ScriptedQuestions.h"
#include "tests/configurator/support/TestWindow.h"
#include "tests/rubezh_import/support/FscSite.h"

namespace pyratune::import_testing {

// The import against the real host core and its database, in a configuration window of real
// widgets: the Rubezh model of the site's driver shown in a test window's tree, questions
// answered from a script, notices recorded.
class ImportFixture : public testing_support::ConfiguratorTest {
 protected:
  ImportFixture();
  ~ImportFixture() override;

  // Reads the model from the host and fills the window's tree.
  void Open();
  // Frees the window and the model (uncommitted host edits are dropped).
  void Close();
  // Saves through the controller (commits the driver's subtree), then opens a new host core on
  // the database and the model again: what the next session sees.
  void SaveAndReopen();

  // Writes `site` into a file of its own and imports it through `dialogue` (the fixture's own
  // message-box dialogue when null).
  ImportOutcome Import(const FscSite& site, ImportDialogue* dialogue = nullptr);
  ImportOutcome ImportFile(const std::filesystem::path& file, ImportDialogue* dialogue = nullptr);
  std::filesystem::path WriteSite(const FscSite& site);

  TRubezhDrv& Driver() const;
  TRubezhList& Devices() const { return *Driver().DevicesNode; }
  TRubezhList& Zones() const { return *Driver().ZonesNode; }
  TRubezhOptions& Options() const { return *Driver().OptionsNode; }
  // The first item below the driver named `name`; fails the test when there is none.
  TRubezhItem& Item(std::string_view name) const;
  bool HasItem(std::string_view name) const;
  // The model of the driver and the tree view, as text.
  std::string Model() const;
  std::string Tree() const;
  // The names of the zone's members on the host, in order.
  std::vector<std::string> MemberNames(const TRubezhItem& zone) const;

  std::vector<notice::Notice> notices_;
  testing_support::ScriptedQuestions questions_;
  NoticeImportDialogue dialogue_;
  pyravex::testkit::TempFolder files_;
  std::unique_ptr<TRubezhs> root_;
  std::unique_ptr<testing_support::TestWindow> window_;

 private:
  int filesWritten_ = 0;
};

}  // namespace pyratune::import_testing
