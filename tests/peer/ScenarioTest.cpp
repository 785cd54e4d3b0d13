// Scenario files: their syntax, their check against the site, and how they are played.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeerTestSupport.h"
#include "peer/DefaultSite.h"
#include "peer/PeerModel.h"
#include "peer/Scenario.h"
#include "testing/Files.h"
#include "testing/TempFolder.h"

namespace {

using namespace std::chrono_literals;

// One scenario line with its expected normalized action and its absolute time in milliseconds,
// after relative times are resolved.
struct StepCase {
  const char* description;
  std::string line;
  std::string action;  // as Describe writes it
  long long atMs;
};

// Describe normalizes what it prints. Event options come out as device, zone, bytes, text whatever
// order they were given in. Bytes are uppercased, and a status is always quoted. Tabs, comments
// and a trailing CR are accepted.
TEST(PeerScenario, ReadsEveryActionAndTime) {
  const StepCase cases[] = {
      {"device state appears", "0 state 0\\1 +Fire", "state 0\\1 +Fire", 0},
      {"device state goes away, by UID", "1.5 state {3F2A0001-5C1E-4B7A-9D00-000000000002} -Fire",
       "state {3F2A0001-5C1E-4B7A-9D00-000000000002} -Fire", 1500},
      {"zone class", "2 zone 3 +Alarm", "zone 3 +Alarm", 2000},
      {"arming", "2.25 guard 3 on", "guard 3 on", 2250},
      {"disarming", "3\tguard 3 off", "guard 3 off", 3000},
      {"fire reset", "3 reset fire", "reset fire", 3000},
      {"alarm reset", "3 reset alarm", "reset alarm", 3000},
      {"bare event", "4 event malfunction", "event malfunction", 4000},
      {"event with everything",
       "4 event fire zone=1 text=\"Пожар в коридоре\" bytes=38:0a device=0\\0",
       "event fire device=0\\0 zone=1 bytes=38:0A text=\"Пожар в коридоре\"", 4000},
      {"status with blanks", "5 status \"Опрос приборов\"", "status \"Опрос приборов\"", 5000},
      {"one-word status without quotes", "5 status Готов", "status \"Готов\"", 5000},
      {"relative time", "+0.125 reset fire", "reset fire", 5125},
      {"trailing comment and line end", "6 guard 3 on   # arm it\r", "guard 3 on", 6000},
  };
  std::string text = "# a comment line\n\n";
  for (const StepCase& c : cases)
    text += c.line + '\n';
  const peer::ParsedScenario parsed = peer::ParseScenario(text);
  // The streamed message is only evaluated when the assertion fails, so front() is read only when
  // there is an error.
  ASSERT_TRUE(parsed.Errors.empty())
      << parsed.Errors.front().Line << ": " << parsed.Errors.front().Message;
  ASSERT_EQ(parsed.Steps.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].description);
    EXPECT_EQ(peer::Describe(parsed.Steps[i].Action), cases[i].action);
    EXPECT_EQ(parsed.Steps[i].At.count(), cases[i].atMs);
    EXPECT_EQ(parsed.Steps[i].Line, static_cast<int>(i) + 3);
  }
}

struct ErrorCase {
  const char* description;
  std::string line;
  std::string message;  // a part of the message
};

TEST(PeerScenario, ReportsEachBadLineWithItsNumberAndKeepsTheGoodOnes) {
  const ErrorCase cases[] = {
      {"no action", "5", "expected a time and an action"},
      {"time not a number", "soon state 0 +Fire", "\"soon\" is not a time"},
      {"negative time", "-1 reset fire", "\"-1\" is not a time"},
      {"too fine a time", "1.0001 reset fire", "is not a time"},
      {"time going back", "0.5 reset fire", "before the previous step"},
      {"unknown action", "1 explode 0", "unknown action \"explode\""},
      {"state without sign", "1 state 0 Fire", "expected +CODE or -CODE"},
      {"state without device", "1 state +Fire", "usage: state"},
      {"zone number zero", "1 zone 0 +Fire", "\"0\" is not a zone number"},
      {"zone number with letters", "1 guard 3a on", "\"3a\" is not a zone number"},
      {"guard neither on nor off", "1 guard 3 maybe", "expected on or off"},
      {"reset of something else", "1 reset smoke", "expected fire or alarm"},
      {"unknown event kind", "1 event flood", "unknown event kind \"flood\""},
      {"unknown event option", "1 event fire colour=red", "expected device=, zone="},
      {"event option twice", "1 event fire zone=1 zone=2", "zone= is given twice"},
      {"bytes not hexadecimal", "1 event fire bytes=3G:00", "two hexadecimal bytes"},
      {"bytes too short", "1 event fire bytes=38", "two hexadecimal bytes"},
      {"status with two words", "1 status two words", "usage: status"},
      {"open quote", "1 status \"unfinished", "not closed"},
      {"not UTF-8", "1 status \"\xCF\xEE\xE6\xE0\xF0\"", "not UTF-8"},
  };
  std::string text = "1 reset fire\n";
  for (const ErrorCase& c : cases)
    text += c.line + "\n";
  text += "2 reset alarm\n";
  const peer::ParsedScenario parsed = peer::ParseScenario(text);

  // Exactly one error per bad line, in line order.
  ASSERT_EQ(parsed.Errors.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].description);
    EXPECT_EQ(parsed.Errors[i].Line, static_cast<int>(i) + 2);
    EXPECT_NE(parsed.Errors[i].Message.find(cases[i].message), std::string::npos)
        << parsed.Errors[i].Message;
  }
  // Both good lines survive. The last one sits on the line after the final bad case.
  ASSERT_EQ(parsed.Steps.size(), 2u);
  EXPECT_EQ(parsed.Steps[1].Line, static_cast<int>(std::size(cases)) + 2);
}

// Parsing accepts every line here, and only the check against DefaultSite rejects them. The first
// line arms 0\3 in guard zone 3, which is valid, so case i again sits on line i + 2.
TEST(PeerScenario, CheckFindsNamesTheSiteDoesNotHave) {
  const peer::PeerModel model(peer::DefaultSite());
  const ErrorCase cases[] = {
      {"unknown device", "0 state 0\\9 +Fire", "no device \"0\\9\""},
      {"state the type does not have", "0 state 0\\4 +Fire", "has no state \"Fire\""},
      {"OnGuard outside a guard zone", "0 state 0\\0 +OnGuard", "has no state \"OnGuard\""},
      {"unknown zone", "0 zone 7 +Fire", "no zone 7"},
      {"arming a fire zone", "0 guard 1 on", "zone 1 is not a guard zone"},
      {"event for an unknown device", "0 event fire device=1\\0", "no device \"1\\0\""},
      {"event for an unknown zone", "0 event fire zone=8", "no zone 8"},
  };
  std::string text = "0 state 0\\3 +OnGuard\n";
  for (const ErrorCase& c : cases)
    text += c.line + "\n";
  const peer::ParsedScenario parsed = peer::ParseScenario(text);
  ASSERT_TRUE(parsed.Errors.empty());
  const std::vector<peer::ScenarioError> errors = peer::CheckScenario(parsed.Steps, model);
  ASSERT_EQ(errors.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].description);
    EXPECT_EQ(errors[i].Line, static_cast<int>(i) + 2);
    EXPECT_NE(errors[i].Message.find(cases[i].message), std::string::npos) << errors[i].Message;
  }
  // Checking does not apply steps, so the event lines leave the event counter at zero.
  EXPECT_EQ(model.LastEventNumber(), 0u) << "checking changes nothing";
}

TEST(PeerScenario, LoadingAFileReportsSyntaxAndNamesTogetherByLine) {
  const peer::PeerModel model(peer::DefaultSite());
  pyravex::testkit::TempFolder dir;
  const auto path = dir / "bad.scenario";
  pyravex::testkit::WriteFile(path, "0 state 0\\9 +Fire\n1 bogus\n");
  try {
    peer::LoadScenarioFile(path, model);
    FAIL() << "a bad scenario was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), path.string() + ":1: no device \"0\\9\" on the site\n" +
                                         path.string() +
                                         ":2: unknown action \"bogus\" (expected state, zone, "
                                         "guard, reset, event or status)");
  }
  EXPECT_THROW(peer::LoadScenarioFile(dir / "missing.scenario", model), std::runtime_error);
}

TEST(PeerScenario, TheSampleScenarioFitsTheBuiltInSite) {
  const peer::PeerModel model(peer::DefaultSite());
  const peer::Scenario scenario =
      peer::LoadScenarioFile(PEER_SAMPLES_DIR "/firesec-sim-demo.scenario", model);
  EXPECT_GT(scenario.size(), 10u);
}

// The last step is at 2000 ms, so the next round starts at 3000 and replays the offsets 500 and
// 2000 as 3500 and 5000. Each round is 3000 ms long. Once mode ends after two steps.
TEST(PeerScenario, ALoopStartsEachRoundOneSecondAfterTheLastStep) {
  peer::ParsedScenario parsed = peer::ParseScenario("0.5 reset fire\n2 reset alarm\n");
  ASSERT_TRUE(parsed.Errors.empty());
  const struct {
    const char* description;
    bool loop;
    std::vector<long long> times;
  } cases[] = {
      {"once", false, {500, 2000}},
      {"in a loop", true, {500, 2000, 3500, 5000, 6500, 8000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    peer::ScenarioSource source(parsed.Steps, c.loop);
    std::vector<long long> times;
    // Six steps cap the otherwise endless loop case.
    while (times.size() < 6) {
      const auto step = source.Next();
      if (!step)
        break;
      times.push_back(step->At.count());
    }
    EXPECT_EQ(times, c.times);
  }
}

}  // namespace
