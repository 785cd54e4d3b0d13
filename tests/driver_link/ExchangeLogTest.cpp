/*
 * Tests ExchangeLog, which appends each outgoing command as a "< " line and each incoming reply as
 * a "> " line, ending every line with CRLF and flushing it at once. The file is opened or created
 * at construction, and a failure to open throws FileWriteError. Writes never follow a symbolic
 * link placed at the log's name. Past a byte bound the log rotates, keeping just one older file.
 * ReplyText shortens replies to 120 characters and turns line feeds into spaces.
 */
#include "driver/link/ExchangeLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "driver/protocol/DriverErrors.h"
#include "testing/Files.h"
#include "testing/TempFolder.h"

namespace pyravex {
namespace {

using namespace testkit;

// Text already in the file stays ahead of the new lines, so the log appends rather than
// truncating.
TEST(ExchangeLogTest, WritesCommandsAndRepliesAsMarkedLinesAppendedToWhatWasThere) {
  TempFolder folder;
  const auto file = folder.Path() / "Commands.xml";
  {
    std::ofstream earlier(file, std::ios::binary);
    earlier << "< States\r\n";
  }
  {
    ExchangeLog log(file);
    log.Outgoing("Zone:Guard:Set:12");
    log.Incoming("ok");
    EXPECT_EQ(ReadFile(file), "< States\r\n< Zone:Guard:Set:12\r\n> ok\r\n")
        << "each line is flushed as it is written";
  }
}

TEST(ExchangeLogTest, CreatesAMissingFileEmpty) {
  TempFolder folder;
  const auto file = folder.Path() / "Commands.xml";
  ExchangeLog log(file);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadFile(file), "");
}

// The parent folder does not exist, so the file cannot be created and the constructor throws
// instead of giving a log that writes nowhere.
TEST(ExchangeLogTest, AFileThatCannotBeOpenedFailsTheConstruction) {
  TempFolder folder;
  EXPECT_THROW(ExchangeLog(folder.Path() / "missing-folder" / "Commands.xml"), FileWriteError);
}

TEST(ExchangeLogTest, ALinkPlantedAtItsNameIsNeverWrittenThrough) {
  TempFolder logs;
  TempFolder elsewhere;
  const auto victim = elsewhere / "authorized_keys";
  WriteFile(victim, "precious\n");
  const auto file = logs / "Commands.xml";

  // First case: the name is a link before construction, so construction throws and the target is
  // left alone.
  std::filesystem::create_symlink(victim, file);
  EXPECT_THROW(ExchangeLog{file}, FileWriteError) << "a link there from the start";

  // Second case: the log opens a real file, which is then swapped for a link while the log is
  // alive; the later writes must still leave the link's target untouched.
  std::filesystem::remove(file);
  ExchangeLog log(file);
  log.Outgoing("States");
  std::filesystem::remove(file);
  std::filesystem::create_symlink(victim, file);
  log.Outgoing("ZoneStates");
  log.Incoming("<ZoneStates/>");
  EXPECT_EQ(ReadFile(victim), "precious\n") << "a link planted while it runs";
}

// Only one older file is kept, so the second rotation overwrites Commands.xml.1 and drops the
// first batch; no Commands.xml.2 ever appears.
TEST(ExchangeLogTest, PastItsBoundTheLogStartsAgainBesideOneOlderFile) {
  TempFolder logs;
  const auto file = logs / "Commands.xml";
  ExchangeLog log(file, /*rotationBytes=*/40);
  // 10 + 14 + 15 + 14 bytes fill the first file past 40; the second takes 10 + 6 + 14 + 15.
  for (const char* command : {"States", "ZoneStates", "LastEventID", "Events:5:0", "States"})
    log.Outgoing(command);
  log.Incoming("ok");
  log.Outgoing("Events:6:0");
  log.Outgoing("LastEventID");
  log.Outgoing("ZoneStates");
  // The lines here are the second batch (10 + 6 + 14 + 15 = 45 bytes); only the line after it went
  // to the fresh file.
  EXPECT_EQ(ReadFile(logs / "Commands.xml.1"),
            "< States\r\n> ok\r\n< Events:6:0\r\n< LastEventID\r\n");
  EXPECT_EQ(ReadFile(file), "< ZoneStates\r\n");
  EXPECT_FALSE(std::filesystem::exists(logs / "Commands.xml.2"));
}

TEST(ExchangeLogTest, ReplyTextIsCutAt120CharactersAndLosesItsLineFeeds) {
  const std::string cyrillic120 = [] {
    std::string text;
    for (int i = 0; i < 120; ++i)
      text += "ж";  // two bytes each in UTF-8
    return text;
  }();
  const std::string withLineFeeds = [] {
    std::string text;
    for (int i = 0; i < 30; ++i)
      text += "line\n<a/>";  // 300 characters
    return text;
  }();
  struct Case {
    const char* description;
    std::string reply;
    std::string logged;
  };
  // The rule across the cases: more than 120 characters keeps the first 120 and adds "...", so 121
  // x's log as 120 x's plus the dots. Valid UTF-8 is counted per character, and bytes that are not
  // valid UTF-8 are counted one each.
  const Case cases[] = {
      {"a short reply stays as it is", "ok", "ok"},
      {"exactly 120 characters are not cut", std::string(120, 'x'), std::string(120, 'x')},
      {"121 characters lose the last one", std::string(121, 'x'), std::string(120, 'x') + "..."},
      {"line feeds become spaces, carriage returns stay", "a\r\nb\nc", "a\r b c"},
      {"a long reply with line feeds: its first 120 characters, then the dots", withLineFeeds,
       [&] {
         std::string expected = withLineFeeds.substr(0, 120) + "...";
         std::replace(expected.begin(), expected.end(), '\n', ' ');
         return expected;
       }()},
      {"characters, not bytes, are counted", cyrillic120 + "ж", cyrillic120 + "..."},
      {"bytes of an 8-bit encoding count one each", std::string(125, '\xE6'),
       std::string(120, '\xE6') + "..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExchangeLog::ReplyText(c.reply), c.logged) << c.description;
}

}  // namespace
}  // namespace pyravex
