// The database file: what opens, what is refused, and locks of processes that are gone.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "host/base/OleDate.h"
#include "host/storage/LockTable.h"
#include "host/storage/NewDatabase.h"
#include "host/storage/NodeRepository.h"
#include "testing/TempFolder.h"

namespace {

using host::storage::HostDatabase;

// Returns the message of the std::exception that Open throws, or an empty string when the file
// opens; the opened database is not kept.
std::string OpenError(const std::filesystem::path& file) {
  try {
    HostDatabase::Open(file);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

// Each case checks only that the message begins with the expected text: rfind from position 0
// returns 0 only for a prefix match.
TEST(StorageTest, FilesThatAreNotHostDatabasesAreRefusedClearly) {
  pyravex::testkit::TempFolder folder;
  // The text file has content, while empty.db is left at zero bytes by an ofstream that writes
  // nothing.
  std::ofstream(folder / "garbage.db") << "this is no database, just text that is long enough";
  std::ofstream(folder / "empty.db");
  {
    host::storage::Connection other(folder / "other.db",
                                    host::storage::Connection::OpenMode::Create);
    other.Execute("CREATE TABLE something (a)");
  }
  const struct {
    const char* description;
    std::string file;
    std::string error;  // how the message begins
  } cases[] = {
      {"missing", "missing.db",
       "database file " + (folder / "missing.db").string() + " does not exist"},
      {"not SQLite", "garbage.db",
       (folder / "garbage.db").string() + " is not a Velantis host database ("},
      {"empty", "empty.db", (folder / "empty.db").string() + " is not a Velantis host database"},
      {"another SQLite database", "other.db",
       (folder / "other.db").string() + " is not a Velantis host database"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.description);
    const std::string error = OpenError(folder / test.file);
    EXPECT_EQ(0u, error.rfind(test.error, 0)) << error;
  }
}

// A new file holds the root, id 0 with no parent, and node 1 under it with kind 26 and driver type
// 268; a second create on the same path throws runtime_error, and the count is still 2.
TEST(StorageTest, ANewDatabaseHoldsTheRootAndOneDriverNodeAndIsNeverOverwritten) {
  pyravex::testkit::TempFolder folder;
  const auto file = folder / "host.db";
  host::storage::CreateNewDatabase(file, {});
  const auto nodes = host::storage::NodeRepository(HostDatabase::Open(file)).LoadAll();
  ASSERT_EQ(2u, nodes.size());
  EXPECT_EQ(0, nodes[0].id);
  EXPECT_EQ(host::storage::kNoParent, nodes[0].config.parent);
  EXPECT_EQ(1, nodes[1].id);
  EXPECT_EQ(0, nodes[1].config.parent);
  EXPECT_EQ(26, nodes[1].config.kind);
  EXPECT_EQ(268, nodes[1].config.driverType);

  EXPECT_THROW(host::storage::CreateNewDatabase(file, {}), std::runtime_error);
  EXPECT_EQ(2u, host::storage::NodeRepository(HostDatabase::Open(file)).LoadAll().size());
}

// The insert makes a write, so the -wal and -shm files exist beside the database; all three must
// have permission bits, masked by 07777, of exactly 0600.
TEST(StorageTest, TheDatabaseAndItsWriteAheadFilesAreForTheirOwnerOnly) {
  pyravex::testkit::TempFolder folder;
  const auto file = folder / "host.db";
  host::storage::CreateNewDatabase(file, {});
  const auto database = HostDatabase::Open(file);
  database->Use([](host::storage::Connection& connection) {
    connection.Execute("CREATE TABLE scratch (a)");
    connection.Execute("INSERT INTO scratch VALUES (1)");
  });
  for (const std::string suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(file.string() + suffix);
    struct stat status {};
    ASSERT_EQ(::stat((file.string() + suffix).c_str(), &status), 0) << "a write in WAL mode";
    EXPECT_EQ(status.st_mode & 07777, 0600u);
  }
}

// The child is forked and reaped so its pid belongs to no running process, and a lock is taken in
// its name; a holder with the test's live pid then takes it, and a second live holder under
// another name is refused.
TEST(StorageTest, ALockOfAProcessThatHasEndedIsTakenOver) {
  pyravex::testkit::TempFolder folder;
  const auto file = folder / "host.db";
  host::storage::CreateNewDatabase(file, {});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    ::_exit(0);
  ASSERT_EQ(child, ::waitpid(child, nullptr, 0));

  const std::shared_ptr<HostDatabase> database = HostDatabase::Open(file);
  host::storage::LockTable gone(database, {child, "gone"});
  ASSERT_TRUE(gone.TryAcquire("devices/268", "request"));
  host::storage::LockTable alive(database, {::getpid(), "alive"});
  EXPECT_TRUE(alive.TryAcquire("devices/268", "request")) << "the dead holder's lock is stale";
  host::storage::LockTable second(database, {::getpid(), "second"});
  EXPECT_FALSE(second.TryAcquire("devices/268", "request")) << "a live holder keeps it";
}

// Every id handed out, in order, by `count` allocations of one repository of its own.
std::vector<LONG> AllocateIds(const std::filesystem::path& file, int count) {
  host::storage::NodeRepository nodes(HostDatabase::Open(file));
  std::vector<LONG> ids;
  for (int i = 0; i < count; ++i)
    ids.push_back(nodes.AllocateNodeId());
  return ids;
}

// Ids are reserved in blocks: none may come twice, from whichever connection, process or session,
// and none may be the root's or the first driver's.
void ExpectUnique(const std::vector<std::vector<LONG>>& sessions) {
  // The root id and 1 start as seen, so either one handed out fails; rising order is checked only
  // within each session, not across sessions.
  std::set<LONG> seen{host::storage::kRootId, 1};
  for (const auto& ids : sessions) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_TRUE(seen.insert(ids[i]).second) << "id " << ids[i] << " handed out twice";
      if (i > 0) {
        EXPECT_LT(ids[i - 1], ids[i]) << "ids rise within one repository";
      }
    }
  }
}

// Two repositories alternate 300 allocations each, then three fresh ones take 5, 1 and 3; the last
// session's first id must exceed every earlier id, so no later session hands out an id below one
// already given.
TEST(StorageTest, NodeIdsStayUniqueAcrossConnectionsAndReopens) {
  pyravex::testkit::TempFolder folder;
  const auto file = folder / "host.db";
  host::storage::CreateNewDatabase(file, {});
  std::vector<std::vector<LONG>> sessions(2);
  {
    // Two connections to the file, as two processes have, taking ids in turns, so that their
    // blocks interleave.
    host::storage::NodeRepository first(HostDatabase::Open(file));
    host::storage::NodeRepository second(HostDatabase::Open(file));
    for (int i = 0; i < 300; ++i) {
      sessions[0].push_back(first.AllocateNodeId());
      sessions[1].push_back(second.AllocateNodeId());
    }
  }
  // Sessions that ended with ids reserved and not handed out, then a new one.
  sessions.push_back(AllocateIds(file, 5));
  sessions.push_back(AllocateIds(file, 1));
  const std::vector<LONG> last = AllocateIds(file, 3);
  for (const auto& ids : sessions) {
    for (const LONG id : ids)
      EXPECT_LT(id, last.front()) << "a later session's ids are above every earlier one";
  }
  sessions.push_back(last);
  ExpectUnique(sessions);
  EXPECT_EQ(2, sessions[0].front()) << "the first id after the driver's";
}

// The child writes its ids one per line and exits 0 only if the stream stayed good; _exit ends it
// without running exit handlers or returning into the test framework.
TEST(StorageTest, NodeIdsStayUniqueAcrossProcessesAllocatingAtOnce) {
  pyravex::testkit::TempFolder folder;
  const auto file = folder / "host.db";
  const auto childIds = folder / "child-ids.txt";
  host::storage::CreateNewDatabase(file, {});
  constexpr int kIds = 3000;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 1;
    try {
      std::ofstream out(childIds);
      for (const LONG id : AllocateIds(file, kIds))
        out << id << "\n";
      status = out ? 0 : 1;
    } catch (...) {
    }
    ::_exit(status);
  }
  // The parent allocates before waiting, so both processes reserve blocks at the same time.
  const std::vector<LONG> own = AllocateIds(file, kIds);
  int status = -1;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not allocate";
  std::vector<LONG> theirs;
  std::ifstream in(childIds);
  // Reads until extraction fails; the count check then catches a short or truncated file.
  for (LONG id = 0; in >> id;)
    theirs.push_back(id);
  ASSERT_EQ(static_cast<std::size_t>(kIds), theirs.size());
  ExpectUnique({own, theirs});
}

// Automation dates count days from 1899-12-30, with the fraction as time of day: 36526.5 is noon
// on 2000-01-01, and 46368 plus 58040.5/86400 adds 16:07:20.500.
TEST(StorageTest, AutomationDatesFormatAsLocalDateAndTime) {
  EXPECT_EQ("1899-12-30 00:00:00.000", host::FormatOleDate(0.0));
  EXPECT_EQ("2000-01-01 12:00:00.000", host::FormatOleDate(36526.5));
  EXPECT_EQ("2026-12-12 16:07:20.500",
            host::FormatOleDate(46368.0 + (16 * 3600 + 7 * 60 + 20.5) / 86400.0));
  // Now converted and printed gives today's local date.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[16];
  std::strftime(today, sizeof today, "%Y-%m-%d", &local);
  // Only the first ten characters, the date part, are compared.
  EXPECT_EQ(today, host::FormatOleDate(host::OleDateNow()).substr(0, 10));
}

}  // namespace
