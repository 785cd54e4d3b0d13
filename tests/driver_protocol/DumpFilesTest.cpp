// The files the driver writes into its "Logs" folder: each one whole, never written through a
// link somebody planted, and the notification dumps kept within their budget.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/log/LogFile.h"
#include "common/xml/Save.h"
#include "driver/protocol/Notification.h"
#include "driver/protocol/NotificationDumps.h"
#include "driver/protocol/ReplyDocument.h"
#include "testing/Files.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"
#include "tests/driver_protocol/RecordingTarget.h"

namespace pyravex {
namespace {

using testkit::ReadFile;
using testkit::TempFolder;
using testkit::WriteFile;

// The result of loading is not checked, so the caller gets whatever the loader left in the
// document.
pugi::xml_document Document(const std::string& body) {
  pugi::xml_document document;
  LoadReplyDocument(document, body);
  return document;
}

// A document of about `bytes` bytes whose text is made of `filler`.
pugi::xml_document DocumentOfSize(std::size_t bytes, char filler = 'x') {
  // The wrapper adds a little markup, so the saved size runs slightly over `bytes`: 900 filler
  // characters give a dump of a little over 900 bytes.
  return Document("<States note=\"" + std::string(bytes, filler) + "\"/>");
}

// The diagnostic log in a folder of the test's own while it lives.
class DiagnosticLog {
 public:
  std::string Text() const { return ReadFile(logging::DefaultLogPath()); }

 private:
  TempFolder folder_;
  // Declared after folder_, so the folder exists before the variable points at it, and the
  // variable is restored before the folder is removed.
  testkit::ScopedEnvironment logDir_{"VELANTIS_LOG_DIR", folder_.Path().string()};
};

mode_t Permissions(const std::filesystem::path& file) {
  // lstat describes a link itself, not its target; the mask keeps the permission bits with setuid,
  // setgid and sticky, and a failed call leaves the zeroed mode, giving 0.
  struct stat status {};
  ::lstat(file.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(DumpFileTest, ALinkPlantedAtTheNameIsReplacedNeverFollowed) {
  const struct {
    const char* description;
    bool targetExists;
  } cases[] = {
      {"a link to somebody's existing file", true},
      {"a link to a file not there yet", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    TempFolder logs;
    TempFolder elsewhere;
    const auto victim = elsewhere / "root-only.conf";
    if (c.targetExists)
      WriteFile(victim, "precious");
    const auto file = logs / "Meta.xml";
    // The link is planted at the dump's name, with or without a target; the save must replace the
    // name rather than write through it.
    std::filesystem::create_symlink(victim, file);

    SaveDocumentFile(Document("<DeviceRegistry/>"), file);

    // The target must be neither created nor changed.
    EXPECT_EQ(std::filesystem::exists(victim), c.targetExists);
    if (c.targetExists) {
      EXPECT_EQ(ReadFile(victim), "precious");
    }
    // symlink_status looks at the name itself, so a link left there fails even when its target is
    // a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    EXPECT_NE(ReadFile(file).find("<DeviceRegistry"), std::string::npos);
    EXPECT_EQ(Permissions(file), 0600u) << "the peer's documents are for this user only";
    // The folder holds exactly one entry, so any temporary file used for the write was renamed
    // into place or removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(logs.Path()), {}), 1)
        << "no temporary file is left beside it";
  }
}

TEST(DumpFileTest, TwoWritersOfOneFileLeaveItAlwaysOneWholeDocument) {
  TempFolder logs;
  const auto file = logs / "UpdateStates.xml";
  // Two different 1 MiB documents, so a torn or mixed read matches neither byte string and counts
  // as broken.
  const pugi::xml_document first = DocumentOfSize(1 << 20, 'a');
  const pugi::xml_document second = DocumentOfSize(1 << 20, 'b');
  const std::string firstBytes = xml::SaveBytes(first);
  const std::string secondBytes = xml::SaveBytes(second);

  constexpr int kSavesEach = 20;
  // Counts the writers still running; the main thread keeps reading until both have finished.
  std::atomic<int> writing{2};
  const auto writer = [&](const pugi::xml_document& document) {
    for (int i = 0; i < kSavesEach; ++i)
      SaveDocumentFile(document, file);
    --writing;
  };
  std::thread a(writer, std::cref(first));
  std::thread b(writer, std::cref(second));
  int reads = 0;
  int broken = 0;
  while (writing > 0) {
    // Busy-waits until the first save has made the file.
    if (!std::filesystem::exists(file))
      continue;  // before the first save
    const std::string seen = ReadFile(file);
    ++reads;
    if (seen != firstBytes && seen != secondBytes)
      ++broken;
  }
  a.join();
  b.join();
  EXPECT_EQ(broken, 0) << "of " << reads << " reads";
  const std::string last = ReadFile(file);
  EXPECT_TRUE(last == firstBytes || last == secondBytes) << last.size() << " bytes";
}

// The dumps of one folder with a small budget, and a clock of the test's own for the reports of
// failures.
class NotificationDumpsTest : public ::testing::Test {
 protected:
  // Two dumps of a little over 900 bytes fit the budget and a third goes past it, so the folder
  // settles at the two newest.
  static constexpr std::uintmax_t kBudget = 2500;

  static std::string DumpName(int second) {
    char name[64];
    // A fixed-width stamp with a zero-padded second, so sorting the names puts the oldest first.
    std::snprintf(name, sizeof name, "2024-03-05 07-08-%02d (000).xml", second);
    return name;
  }

  // The dumps in the folder, oldest first.
  std::vector<std::string> Dumps() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(logs_.Path())) {
      // Only names that look like dumps count, so Meta.xml and the other files never enter the
      // size or the order.
      if (IsNotificationDumpName(entry.path().filename().string()))
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::uintmax_t DumpBytes() const {
    std::uintmax_t total = 0;
    for (const std::string& name : Dumps())
      total += std::filesystem::file_size(logs_ / name);
    return total;
  }

  // Declared before dumps_, so the log directory is set before the dumps can write a report.
  DiagnosticLog log_;
  TempFolder logs_;
  std::chrono::steady_clock::time_point now_{};
  // The clock returns now_, which tests move by hand to step time for the failure reports.
  NotificationDumps dumps_{kBudget, [this] { return now_; }};
};

TEST_F(NotificationDumpsTest, TheOldestDumpsGoPastTheBudgetAndNothingElseDoes) {
  // What an earlier run left: two dumps, and files that are not dumps.
  WriteFile(logs_ / DumpName(0), std::string(1000, 'o'));
  WriteFile(logs_ / DumpName(1), std::string(1000, 'o'));
  const std::string others[] = {"Meta.xml", "Commands.xml", "notes.txt"};
  for (const std::string& other : others)
    WriteFile(logs_ / other, std::string(4000, 'k'));

  // The two 1000-byte leftovers plus a new dump exceed the budget, so the oldest goes at each
  // save: second 0 at the first, second 1 at the next, and so on until 14 and 15 remain.
  for (int second = 10; second < 16; ++second) {
    dumps_.Save(DocumentOfSize(900), logs_ / DumpName(second));
    EXPECT_LE(DumpBytes(), kBudget) << "after the dump of second " << second;
    ASSERT_FALSE(Dumps().empty());
    EXPECT_EQ(Dumps().back(), DumpName(second)) << "the newest dump stays";
  }
  EXPECT_EQ(Dumps(), (std::vector<std::string>{DumpName(14), DumpName(15)}));
  for (const std::string& other : others)
    EXPECT_EQ(std::filesystem::file_size(logs_ / other), 4000u) << other;

  // Three times the budget: every older dump is removed, but the new one is kept even though it
  // alone exceeds the budget.
  dumps_.Save(DocumentOfSize(3 * kBudget), logs_ / DumpName(20));
  EXPECT_EQ(Dumps(), std::vector<std::string>{DumpName(20)})
      << "a dump larger than the whole budget is still kept, alone";
}

TEST_F(NotificationDumpsTest, AFailedDumpIsReportedAtMostOnceAMinute) {
  // The parent folder does not exist, so every save here fails.
  const auto unwritable = logs_ / "no-such-folder" / DumpName(0);
  const auto reports = [&] {
    const std::string text = log_.Text();
    std::size_t count = 0;
    for (auto at = text.find("cannot write the notification dump"); at != std::string::npos;
         at = text.find("cannot write the notification dump", at + 1))
      ++count;
    return count;
  };
  dumps_.Save(DocumentOfSize(10), unwritable);
  EXPECT_EQ(reports(), 1u);
  // Five more failures at 10-second steps reach 50 seconds, still inside the minute, so none of
  // them is reported.
  for (int i = 0; i < 5; ++i) {
    now_ += std::chrono::seconds(10);
    dumps_.Save(DocumentOfSize(10), unwritable);
  }
  EXPECT_EQ(reports(), 1u) << "50 seconds later, still the one report";
  now_ += std::chrono::seconds(10);
  // At 60 seconds the second report comes, carrying the count of the five failures held back.
  dumps_.Save(DocumentOfSize(10), unwritable);
  EXPECT_EQ(reports(), 2u) << "a minute after the first";
  EXPECT_NE(log_.Text().find("(5 more dumps failed since the last report)"), std::string::npos)
      << log_.Text();
}

TEST(NotificationDumpTest, ANotificationWhoseDumpFailsIsStillApplied) {
  DiagnosticLog log;
  TempFolder logs;
  const std::string body =
      R"(<Events><event IDEvents="5" DT="05.03.2024 17:08:09" EventRawData="38 00 00 00 00 04" )"
      R"(IDDevices="UID-1"/></Events>)";
  testing_support::RecordingTarget undumped;
  // A baseline with no dump path: nothing is returned and the recorded calls show the notification
  // was applied.
  ASSERT_EQ(ProcessNotification(undumped, body, std::nullopt), std::nullopt);
  ASSERT_FALSE(undumped.Calls().empty());

  testing_support::RecordingTarget target;
  EXPECT_EQ(ProcessNotification(target, body, logs / "no-such-folder" / "dump.xml"), std::nullopt);
  // A failing dump path must not change what is applied, only add the message to the log.
  EXPECT_EQ(target.Calls(), undumped.Calls());
  EXPECT_NE(log.Text().find("cannot write the notification dump"), std::string::npos);
}

}  // namespace
}  // namespace pyravex
