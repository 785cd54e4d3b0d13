#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "common/com/Runtime.h"
#include "host/cli/Commands.h"
#include "host/cli/TreeEdit.h"
#include "host/configurator/ConfiguratorImport.h"
#include "host/configurator/TerminalReport.h"
#include "host/storage/HostDatabase.h"

namespace host::cli {

namespace {

// Exit statuses of `import` beyond 0 (imported, or planned by a dry run), 1 (the import could not
// start: the database, the configurator's registration) and the command line parser's own (100
// and above).
constexpr int kExitNotImportable = 2;  // the file cannot be read or is not a FireSec configuration
constexpr int kExitRefused = 3;        // removals needed and --yes not given
constexpr int kExitFailed = 4;         // failed partway
constexpr int kExitNoDriver = 5;       // no such Rubezh driver node

struct ImportOptions {
  std::string database;
  LONG driverId = 0;
  bool rename = false;
  bool yes = false;
  bool dryRun = false;
  std::string file;
};

int ExitStatus(LONG outcome) {
  switch (outcome) {
    case kPyratuneImportCompleted:
    case kPyratuneImportPlanned:
      return 0;
    case kPyratuneImportInvalid:
      return kExitNotImportable;
    case kPyratuneImportRefused:
      return kExitRefused;
    case kPyratuneImportNoDriver:
      return kExitNoDriver;
    default:
      return kExitFailed;
  }
}

// The file, made absolute for the configurator's messages, once it is known to be a readable
// file: nothing is opened for writing before.
std::string ReadableFile(const std::string& file) {
  std::error_code error;
  const auto path = std::filesystem::absolute(file, error);
  if (error || !std::filesystem::exists(path, error))
    throw CommandError(file + " does not exist", kExitNotImportable);
  if (std::filesystem::is_directory(path, error))
    throw CommandError(file + " is a folder, not a FireSec configuration file", kExitNotImportable);
  if (!std::ifstream(path, std::ios::binary)) {
    throw CommandError("cannot read " + file + ": " + std::strerror(errno), kExitNotImportable);
  }
  return path.string();
}

// A copy of a database in a folder of its own, removed with the object: a dry run plans on it, so
// that the database itself is never written, whatever the plug-in does with the tree meanwhile
// (making the driver's missing settings and list nodes takes node ids from the file's counter).
class DatabaseSnapshot {
 public:
  explicit DatabaseSnapshot(const std::string& database) {
    std::string folder = (std::filesystem::temp_directory_path() / "velantis-dry-run-XXXXXX");
    if (!::mkdtemp(folder.data()))
      throw CommandError(std::string("cannot make a folder for the dry run: ") +
                         std::strerror(errno));
    folder_ = folder;
    storage::HostDatabase::Open(database)->CopyTo(File());
  }
  ~DatabaseSnapshot() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  DatabaseSnapshot(const DatabaseSnapshot&) = delete;
  DatabaseSnapshot& operator=(const DatabaseSnapshot&) = delete;

  std::filesystem::path File() const { return folder_ / "snapshot.db"; }

 private:
  std::filesystem::path folder_;
};

LONG ImportInto(const std::string& database, const configurator::ImportRequest& request,
                configurator::TerminalReport& report) {
  TreeEdit edit = TreeEdit::Open(database);
  const LONG outcome = configurator::RunImport(*edit.Core().Identity(), request, report);
  edit.Close();
  return outcome;
}

// A host running on the database takes the stored tree when the import's commit calls the device
// tree's method 11, as it would after the platform's configuration tool (see TreeEdit).
LONG Import(const std::string& database, const configurator::ImportRequest& request,
            configurator::TerminalReport& report) {
  if ((request.options & kPyratuneImportDryRun) == 0)
    return ImportInto(database, request, report);
  const DatabaseSnapshot snapshot(database);
  return ImportInto(snapshot.File().string(), request, report);
}

void RunImport(const ImportOptions& options) {
  configurator::ImportRequest request;
  request.driverId = options.driverId;
  request.file = ReadableFile(options.file);
  request.options = (options.rename ? kPyratuneImportRename : 0) |
                    (options.yes ? kPyratuneImportYes : 0) |
                    (options.dryRun ? kPyratuneImportDryRun : 0);

  const com::ScopedCoInitialize com(COINIT_APARTMENTTHREADED);
  const auto report = com::MakeCom<configurator::TerminalReport>(std::cout, std::cerr,
                                                                 ::isatty(STDERR_FILENO) == 1);
  LONG outcome = kPyratuneImportFailed;
  try {
    outcome = Import(options.database, request, *report.Get());
  } catch (const CommandError&) {
    report->Finish();
    throw;
  } catch (const std::exception& error) {
    report->Finish();
    throw CommandError(error.what());
  }
  report->Finish();
  std::cout.flush();
  if (const int status = ExitStatus(outcome); status != 0)
    throw CommandError(configurator::OutcomeText(outcome), status);
}

}  // namespace

void AddImportCommand(CLI::App& app) {
  auto options = std::make_shared<ImportOptions>();
  auto* command = app.add_subcommand(
      "import",
      "Imports a FireSec configuration file (*.fsc) into a Rubezh driver node with the "
      "configurator's own import (libpyratune.so, found through its registration), without a "
      "window, and commits the driver's subtree. Devices and zones still in the file are updated, "
      "new ones created, and those gone removed only with --yes (without it the import lists "
      "them and changes nothing). When a host runs on the database, its drivers take the new tree "
      "once it is stored. Progress is drawn on standard error when it is "
      "a terminal.\n"
      "Exit status: 0 imported (or planned, with --dry-run); 1 the import could not start "
      "(database, registration); 2 the file cannot be read or is not a FireSec "
      "configuration; 3 refused: nodes would be removed and --yes was not given; 4 failed "
      "partway (the messages say what had changed); 5 no such Rubezh driver node; 100 and above "
      "a malformed command line. Nothing is changed for 1, 2, 3 and 5.");
  command->add_option("--db", options->database, "the host database")->required();
  command->add_option("--driver", options->driverId,
                      "the Rubezh driver node (default: the only one there is)");
  command->add_flag("--rename", options->rename,
                    "existing devices and zones take the names of the file (default: keep theirs)");
  command->add_flag("--yes", options->yes,
                    "remove the devices and zones that are no longer in the file");
  command->add_flag("--dry-run", options->dryRun,
                    "only print what would be created, updated, moved and removed");
  command->add_option("file", options->file, "the FireSec configuration file")->required();
  command->callback([options] { RunImport(*options); });
}

}  // namespace host::cli
