/*
 * Tests the plain-text log writer. It covers the default path (taken from the log folder variable
 * and the executable name), a header written only into new files, size limits that restart or
 * rotate a file, refusal to write through a symlink at the log's path, and whole entries under
 * concurrent threads and processes. Files are read back through logtest::ReadBack, which turns the
 * header lines and timestamps into placeholders so that expected contents stay fixed. Each test
 * gets a fresh temporary folder through the fixture's environment override.
 */
#include "common/log/LogFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "TestSupport.h"
#include "testing/Files.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"

namespace logging {
namespace {

using Lines = std::vector<std::string>;

class LogFileTest : public ::testing::Test {
 protected:
  // The test program is "log_tests", so its default log is "log_tests.log".
  std::string LogPath() const { return (folder_ / "log_tests.log").string(); }

  Lines ReadBackLog() const { return logtest::ReadBack(pyravex::testkit::ReadFile(LogPath())); }

  void WriteExisting(const std::string& content) const {
    // Binary mode keeps "\r\n" as written. The temporary stream flushes and closes at the end of
    // the statement, before the log code opens the file.
    std::ofstream(LogPath(), std::ios::binary) << content;
  }

  pyravex::testkit::TempFolder folder_;
  pyravex::testkit::ScopedEnvironment logDir_{"VELANTIS_LOG_DIR", folder_.Path().string()};
};

TEST_F(LogFileTest, DefaultPathIsInTheConfiguredFolderNamedAfterTheExecutable) {
  EXPECT_EQ(DefaultLogPath(), LogPath());
}

TEST_F(LogFileTest, NewFileStartsWithTheHeader) {
  LogText("first entry");
  EXPECT_EQ(ReadBackLog(), (Lines{"<header>", "<rule>", "first entry"}));
}

TEST_F(LogFileTest, ExistingFileOnlyGetsTheEntryAppended) {
  WriteExisting("earlier line\r\n");
  LogText("TCustomNodeData.GetData: Exception");
  // The existing file gets no header. Its line lacks an entry timestamp, so it reads back with the
  // "<raw>" prefix.
  EXPECT_EQ(ReadBackLog(), (Lines{"<raw>earlier line", "TCustomNodeData.GetData: Exception"}));
}

TEST_F(LogFileTest, EmptyTextWritesABareLineEnd) {
  LogText("before");
  LogText("");
  LogText("after");
  EXPECT_EQ(ReadBackLog(), (Lines{"<header>", "<rule>", "before", "", "after"}));
}

TEST_F(LogFileTest, ExplicitFileNameIsUsedAndTheHeaderStillNamesTheExecutable) {
  const std::string other = (folder_ / "other.log").string();
  // The third argument is the size limit in MiB, and 0 means no limit (see SizeLimitCase).
  LogToFile(other, "into other", 0);
  EXPECT_EQ(logtest::ReadBack(pyravex::testkit::ReadFile(other)),
            (Lines{"<header>", "<rule>", "into other"}));
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

// With the parent folder missing, the call must return without throwing and must not create the
// file.
TEST_F(LogFileTest, UnwritablePathLosesTheEntryQuietly) {
  const std::string unreachable = (folder_ / "missing-folder/x.log").string();
  LogToFile(unreachable, "lost", 0);
  EXPECT_FALSE(std::filesystem::exists(unreachable));
}

struct SizeLimitCase {
  const char* description;
  size_t existingSize;
  std::int32_t limitMB;
  bool restarted;
};

TEST_F(LogFileTest, SizeLimitRestartsTheFileWithAHeader) {
  // The file holds exactly existingSize bytes before each write. The cases show that the file
  // restarts once its size reaches limitMB MiB: 1048576 bytes restarts at limit 1, while 1048575
  // does not. Limits of 0 or below never restart.
  const SizeLimitCase cases[] = {
      {"a file of exactly 1 MiB reaches a limit of 1", 1048576, 1, true},
      {"one byte under the limit is kept", 1048575, 1, false},
      {"limit 0 means no limit", 1048576, 0, false},
      {"a negative limit means no limit", 1048576, -1, false},
      {"1 MiB is under a limit of 2", 1048576, 2, false},
      {"3 MiB is over a limit of 2", 3 * 1048576, 2, true},
  };
  for (const SizeLimitCase& c : cases) {
    SCOPED_TRACE(c.description);
    // existingSize - 2 'x' bytes plus "\r\n" gives exactly existingSize bytes. WriteExisting
    // truncates, so each case starts from its own content.
    const std::string existing = std::string(c.existingSize - 2, 'x') + "\r\n";
    WriteExisting(existing);

    LogToFile(LogPath(), "after limit", c.limitMB);

    const std::string content = pyravex::testkit::ReadFile(LogPath());
    if (c.restarted) {
      EXPECT_EQ(logtest::ReadBack(content), (Lines{"<header>", "<rule>", "after limit"}));
    } else {
      // When the file is not restarted, the old bytes must survive as an untouched prefix,
      // followed by exactly one new entry.
      EXPECT_EQ(content.compare(0, existing.size(), existing), 0);
      EXPECT_EQ(logtest::ReadBack(content.substr(existing.size())), (Lines{"after limit"}));
    }
  }
}

TEST_F(LogFileTest, TheDefaultLogIsRotatedPastItsBoundKeepingOneOlderFile) {
  const std::string text(64 * 1024, 'e');
  // Writes about two and a half rotation bounds in 64 KiB entries, enough for more than one
  // rotation. This checks that a second rotation replaces ".1" and never creates ".2".
  const std::uintmax_t entries = 5 * kDefaultLogRotationBytes / 2 / text.size();
  for (std::uintmax_t i = 0; i < entries; ++i)
    LogText(std::to_string(i) + " " + text);

  const std::string older = LogPath() + ".1";
  ASSERT_TRUE(std::filesystem::exists(older));
  EXPECT_FALSE(std::filesystem::exists(LogPath() + ".2"));
  for (const std::string& file : {LogPath(), older}) {
    SCOPED_TRACE(file);
    // A file may pass the bound by less than two entries, which leaves room for the entry that
    // crosses the bound plus the header and timestamps.
    EXPECT_LT(std::filesystem::file_size(file), kDefaultLogRotationBytes + 2 * text.size());
    const Lines lines = logtest::ReadBack(pyravex::testkit::ReadFile(file));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"<header>", "<rule>"}));
  }
  const Lines lines = ReadBackLog();
  EXPECT_EQ(lines.back(), std::to_string(entries - 1) + " " + text) << "the newest entry is kept";
}

TEST_F(LogFileTest, RotationAtASmallBoundKeepsTheNewestEntriesInTwoFiles) {
  const std::string file = (folder_ / "small.log").string();
  // Each entry from 0 to 9 is 24 bytes. After "H\n" and four entries the file has 98 bytes, and
  // the fifth brings it to 122, at or past 100, so the next write rotates first. Entries 0 to 4
  // fill the first file and entries 5 to 9 the second. The second rotation discards the first
  // file. Entries 10 and 11, at 25 bytes each, start a new current file.
  const LogFileRules rules{.mode = 0600, .limitBytes = 100, .rotate = true};
  for (int i = 0; i < 12; ++i)
    EXPECT_TRUE(
        AppendLogEntry(file, "H\n", "entry " + std::to_string(i) + " of twenty bytes\n", rules));
  // A file takes entries of about 24 bytes until it has reached 100 bytes: five of them.
  EXPECT_EQ(pyravex::testkit::ReadFile(file + ".1"),
            "H\nentry 5 of twenty bytes\nentry 6 of twenty bytes\nentry 7 of twenty bytes\n"
            "entry 8 of twenty bytes\nentry 9 of twenty bytes\n");
  EXPECT_EQ(pyravex::testkit::ReadFile(file),
            "H\nentry 10 of twenty bytes\nentry 11 of twenty bytes\n");
  EXPECT_FALSE(std::filesystem::exists(file + ".2"));
}

TEST_F(LogFileTest, ALinkPlantedAtTheLogsNameIsNotFollowed) {
  const pyravex::testkit::TempFolder elsewhere;
  const auto victim = elsewhere / "passwd";
  pyravex::testkit::WriteFile(victim, "root:x:0:0\n");
  // The log's name is made a symlink to a file in another folder. Both the default writer and
  // LogToFile must leave that target's content unchanged.
  std::filesystem::create_symlink(victim, LogPath());
  LogText("planted");
  LogToFile(LogPath(), "planted", 0);
  EXPECT_EQ(pyravex::testkit::ReadFile(victim), "root:x:0:0\n");
}

// Checks that `lines` are the header followed by whole entries only, and returns the entries'
// texts without duplicates.
std::set<std::string> EntriesAfterOneHeader(const Lines& lines) {
  // Every line after the two header lines must contain " entry " and must not start with '<'. This
  // catches torn or merged entries, raw lines and a second header. Returning a set lets callers
  // compare its size with the number written, so a duplicate shows up as a shortfall.
  EXPECT_GE(lines.size(), 2u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"<header>", "<rule>"}));
  std::set<std::string> texts;
  for (auto line = lines.begin() + 2; line != lines.end(); ++line) {
    EXPECT_TRUE(line->find(" entry ") != std::string::npos && line->front() != '<') << *line;
    texts.insert(*line);
  }
  return texts;
}

TEST_F(LogFileTest, ConcurrentThreadsLoseNoEntry) {
  // 8 threads × 1000 entries give 8000 entry lines plus 2 header lines. A single header means only
  // one writer started the file.
  constexpr size_t kThreads = 8;
  constexpr size_t kEntriesEach = 1000;
  std::vector<std::thread> writers;
  for (size_t t = 0; t < kThreads; ++t) {
    writers.emplace_back([t] {
      for (size_t i = 0; i < kEntriesEach; ++i) {
        LogText("thread " + std::to_string(t) + " entry " + std::to_string(i));
      }
    });
  }
  for (std::thread& writer : writers)
    writer.join();

  const Lines lines = ReadBackLog();
  EXPECT_EQ(lines.size(), 2 + kThreads * kEntriesEach);
  EXPECT_EQ(EntriesAfterOneHeader(lines).size(), kThreads * kEntriesEach);
}

TEST_F(LogFileTest, ConcurrentProcessesLoseNoEntry) {
  // The children are forked processes. _exit ends each child without running the parent's test
  // framework teardown or static destructors. 3 × 300 gives 900 entries plus the header.
  constexpr size_t kProcesses = 3;  // this one and two children
  constexpr size_t kEntriesEach = 300;
  auto writeEntries = [](size_t writer) {
    for (size_t i = 0; i < kEntriesEach; ++i) {
      LogText("process " + std::to_string(writer) + " entry " + std::to_string(i));
    }
  };
  std::vector<pid_t> children;
  for (size_t p = 1; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      writeEntries(p);
      ::_exit(0);
    }
    children.push_back(child);
  }
  writeEntries(0);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const Lines lines = ReadBackLog();
  EXPECT_EQ(lines.size(), 2 + kProcesses * kEntriesEach);
  EXPECT_EQ(EntriesAfterOneHeader(lines).size(), kProcesses * kEntriesEach);
}

}  // namespace
}  // namespace logging
