// The firesec-sim program itself: its command line, its errors and its life as a process.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PeerTestSupport.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A running firesec-sim with its output going to files.
class Program {
 public:
  Program(const std::vector<std::string>& arguments, const peer_test::TempDir& dir)
      : out_(dir.File("stdout.txt")), err_(dir.File("stderr.txt")) {
    std::vector<std::string> all = {FIRESEC_SIM_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  ~Program() {
    if (pid_ > 0 && !exitCode_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The exit code once the program has ended, nullopt if it has not within `timeout` (or was
  // ended by a signal).
  std::optional<int> Wait(std::chrono::milliseconds timeout = peer_test::kWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0 && !exitCode_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        if (WIFEXITED(status))
          exitCode_ = WEXITSTATUS(status);
        else
          pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    return exitCode_;
  }

  void Signal(int signal) { kill(pid_, signal); }
  std::string Out() const { return peer_test::ReadFile(out_); }
  std::string Err() const { return peer_test::ReadFile(err_); }

 private:
  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

TEST(PeerProgram, HelpListsTheOptions) {
  peer_test::TempDir dir;
  Program program({"--help"}, dir);
  EXPECT_EQ(program.Wait(), 0);
  for (const char* option : {"--fsc", "--listen", "--push-to", "--scenario", "--rate", "--seed",
                             "--fault", "--record", "--for"})
    EXPECT_NE(program.Out().find(option), std::string::npos) << option;
}

struct BadInputCase {
  const char* description;
  std::vector<std::string> arguments;
  std::string message;  // part of what stderr says
};

TEST(PeerProgram, BadInputEndsWithAClearErrorAndANonZeroExit) {
  peer_test::TempDir dir;
  peer_test::WriteFile(dir.File("bad.fsc"), "<config><dev drv=\"1\" addr=\"x\"/></config>");
  peer_test::WriteFile(dir.File("bad.scenario"), "0 reset fire\n1 state 0\\9 +Fire\n2 boom\n");
  const std::string badFsc = dir.File("bad.fsc").string();
  const std::string badScenario = dir.File("bad.scenario").string();
  const BadInputCase cases[] = {
      {"address without port", {"--listen", "localhost"}, "is not HOST:PORT"},
      {"port out of range", {"--push-to", "127.0.0.1:70000"}, "no port from 0 to 65535"},
      {"unknown fault", {"--fault", "sideways"}, "none|down|slow|empty|500|garbage|flap"},
      {"rate zero", {"--rate", "0"}, "--rate"},
      {"loop without scenario", {"--loop"}, "--scenario"},
      {"seed without rate", {"--seed", "5"}, "--rate"},
      {"scenario and rate", {"--scenario", badScenario, "--rate", "1"}, "excludes"},
      {"missing configuration file", {"--fsc", dir.File("none.fsc").string()}, "none.fsc"},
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
    ASSERT_TRUE(exitCode);
    EXPECT_NE(*exitCode, 0);
    EXPECT_NE(program.Err().find(c.message), std::string::npos) << program.Err();
  }
}

TEST(PeerProgram, ATakenPortIsAnError) {
  peer_test::TempDir dir;
  peer::HttpListener holder({"127.0.0.1", 0}, [](const httplib::Request&, httplib::Response&) {});
  Program program({"--listen", "127.0.0.1:" + std::to_string(holder.Port()), "--quiet"}, dir);
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_NE(program.Err().find("firesec-sim: error: cannot listen on 127.0.0.1:"),
            std::string::npos)
      << program.Err();
}

// Posts until the program answers (it may still be starting); false when it never does.
bool AnswersPing(int port) {
  const auto deadline = std::chrono::steady_clock::now() + peer_test::kWait;
  while (std::chrono::steady_clock::now() < deadline) {
    if (peer_test::Post(port, "Ping", 1s).Body == "Pong")
      return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

TEST(PeerProgram, RunsForTheTimeGivenRecordingEveryCommand) {
  peer_test::TempDir dir;
  peer_test::NotificationReceiver driver;
  const int port = peer_test::FreePort();
  Program program(
      {"--listen", "127.0.0.1:" + std::to_string(port), "--push-to", driver.Address().ToString(),
       "--record", dir.File("commands.txt").string(), "--for", "2"},
      dir);
  ASSERT_TRUE(AnswersPing(port));
  EXPECT_EQ(peer_test::Post(port, "Zone:Guard:Set:3").Body, "ok");
  EXPECT_EQ(driver.WaitFor(3).size(), 3u);
  EXPECT_EQ(program.Wait(), 0);

  std::vector<std::string> lines = peer_test::ReadLines(dir.File("commands.txt"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Zone:Guard:Set:3");
  lines.pop_back();
  for (const std::string& line : lines)
    EXPECT_EQ(line, "Ping");
  EXPECT_NE(program.Err().find("time is up"), std::string::npos) << program.Err();
}

TEST(PeerProgram, StopsCleanlyOnSigtermAndSigint) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    peer_test::TempDir dir;
    const int port = peer_test::FreePort();
    Program program({"--listen", "127.0.0.1:" + std::to_string(port), "--rate", "20", "--seed", "3",
                     "--push-to", "127.0.0.1:" + std::to_string(peer_test::FreePort())},
                    dir);
    ASSERT_TRUE(AnswersPing(port));
    program.Signal(signal);
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_NE(program.Err().find("--seed 3"), std::string::npos) << program.Err();
    EXPECT_NE(program.Err().find(", stopping"), std::string::npos) << program.Err();
  }
}

}  // namespace
