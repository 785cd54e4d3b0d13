// The firesec-sim program itself: its command line, its errors and its life as a process.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "PeerTestSupport.h"
#include "testing/ChildProcess.h"
#include "testing/Eventually.h"
#include "testing/Files.h"
#include "testing/FreePort.h"
#include "testing/TempFolder.h"

namespace {

using namespace std::chrono_literals;

// A running firesec-sim with its output going to files of `dir`.
class Program : public pyravex::testkit::ChildProcess {
 public:
  // The program's standard output goes to stdout.txt in dir. Programs created in a loop over the
  // same dir share that file name.
  Program(const std::vector<std::string>& arguments, const pyravex::testkit::TempFolder& dir)
      : ChildProcess(FIRESEC_SIM_PATH, arguments, dir / "stdout.txt") {}

  // The exit code once the program has ended within the tests' bound on waiting; nullopt when
  // it has not, or was ended by a signal.
  std::optional<int> Wait() { return ChildProcess::Wait(peer_test::kWait); }
};

TEST(PeerProgram, HelpListsTheOptions) {
  pyravex::testkit::TempFolder dir;
  Program program({"--help"}, dir);
  // --help must exit with 0, and its output must mention each listed option.
  EXPECT_EQ(program.Wait(), 0);
  for (const char* option : {"--fsc", "--listen", "--push-to", "--scenario", "--rate", "--seed",
                             "--fault", "--record", "--for"})
    EXPECT_NE(program.Output().find(option), std::string::npos) << option;
}

struct BadInputCase {
  const char* description;
  std::vector<std::string> arguments;
  std::string message;  // part of what stderr says
};

TEST(PeerProgram, BadInputEndsWithAClearErrorAndANonZeroExit) {
  pyravex::testkit::TempFolder dir;
  pyravex::testkit::WriteFile(dir / "bad.fsc", "<config><dev drv=\"1\" addr=\"x\"/></config>");
  pyravex::testkit::WriteFile(dir / "bad.scenario", "0 reset fire\n1 state 0\\9 +Fire\n2 boom\n");
  const std::string badFsc = (dir / "bad.fsc").string();
  const std::string badScenario = (dir / "bad.scenario").string();
  const BadInputCase cases[] = {
      {"address without port", {"--listen", "localhost"}, "is not HOST:PORT"},
      {"port out of range", {"--push-to", "127.0.0.1:70000"}, "no port from 0 to 65535"},
      {"unknown fault", {"--fault", "sideways"}, "none|down|slow|empty|500|garbage|flap"},
      {"rate zero", {"--rate", "0"}, "--rate"},
      {"loop without scenario", {"--loop"}, "--scenario"},
      {"seed without rate", {"--seed", "5"}, "--rate"},
      {"scenario and rate", {"--scenario", badScenario, "--rate", "1"}, "excludes"},
      {"missing configuration file", {"--fsc", (dir / "none.fsc").string()}, "none.fsc"},
      {"unknown option", {"--colour"}, "--colour"},
      {"broken configuration file", {"--fsc", badFsc}, badFsc + ": not a FireSec configuration"},
      {"scenario with errors",
       {"--scenario", badScenario, "--listen", "127.0.0.1:0"},
       "firesec-sim: error: " + badScenario + ":2: no device \"0\\9\" on the site\n" +
           "firesec-sim: error: " + badScenario + ":3: unknown action \"boom\""},
  };
  for (const BadInputCase& c : cases) {
    SCOPED_TRACE(c.description);
    Program program(c.arguments, dir);
    const std::optional<int> exitCode = program.Wait();
    // Asserting on the optional makes a hang past the wait bound, or an end by signal, fail that
    // case before its exit code is read.
    ASSERT_TRUE(exitCode);
    EXPECT_NE(*exitCode, 0);
    EXPECT_NE(program.Errors().find(c.message), std::string::npos) << program.Errors();
  }
}

TEST(PeerProgram, ATakenPortIsAnError) {
  pyravex::testkit::TempFolder dir;
  // holder listens on a port the system picks and keeps it taken for the whole test, so the
  // program's listen on that port must fail with exit code 1 and an error naming the address.
  peer::HttpListener holder({"127.0.0.1", 0}, [](const httplib::Request&, httplib::Response&) {});
  Program program({"--listen", "127.0.0.1:" + std::to_string(holder.Port()), "--quiet"}, dir);
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_NE(program.Errors().find("firesec-sim: error: cannot listen on 127.0.0.1:"),
            std::string::npos)
      << program.Errors();
}

// Posts until the program answers (it may still be starting); false when it never does.
bool AnswersPing(int port) {
  // Each attempt posts "Ping" with a one-second timeout, and attempts repeat until the reply is
  // "Pong" or peer_test::kWait passes.
  return pyravex::testkit::Eventually(
      [port] { return peer_test::Post(port, "Ping", 1s).Body == "Pong"; }, peer_test::kWait);
}

TEST(PeerProgram, RunsForTheTimeGivenRecordingEveryCommand) {
  pyravex::testkit::TempFolder dir;
  peer_test::NotificationReceiver driver;
  const int port = pyravex::testkit::FreePort();
  // --for 2 must end the program by itself with exit 0 and "time is up" on stderr. The command
  // must be answered "ok" and must push three notifications to driver.
  Program program(
      {"--listen", "127.0.0.1:" + std::to_string(port), "--push-to", driver.Address().ToString(),
       "--record", (dir / "commands.txt").string(), "--for", "2"},
      dir);
  ASSERT_TRUE(AnswersPing(port));
  EXPECT_EQ(peer_test::Post(port, "Zone:Guard:Set:3").Body, "ok");
  EXPECT_EQ(driver.WaitFor(3).size(), 3u);
  EXPECT_EQ(program.Wait(), 0);

  // AnswersPing may have retried, so the record holds any number of "Ping" lines followed by the
  // command as its last line.
  std::vector<std::string> lines = peer_test::ReadLines(dir / "commands.txt");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Zone:Guard:Set:3");
  lines.pop_back();
  for (const std::string& line : lines)
    EXPECT_EQ(line, "Ping");
  EXPECT_NE(program.Errors().find("time is up"), std::string::npos) << program.Errors();
}

TEST(PeerProgram, StopsCleanlyOnSigtermAndSigint) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    pyravex::testkit::TempFolder dir;
    const int port = pyravex::testkit::FreePort();
    // The push target is a port found free with nothing listening on it. After the program
    // answers, each signal must end it with exit 0, and stderr must show the seed in use and ",
    // stopping".
    Program program({"--listen", "127.0.0.1:" + std::to_string(port), "--rate", "20", "--seed", "3",
                     "--push-to", "127.0.0.1:" + std::to_string(pyravex::testkit::FreePort())},
                    dir);
    ASSERT_TRUE(AnswersPing(port));
    program.Signal(signal);
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_NE(program.Errors().find("--seed 3"), std::string::npos) << program.Errors();
    EXPECT_NE(program.Errors().find(", stopping"), std::string::npos) << program.Errors();
  }
}

}  // namespace
