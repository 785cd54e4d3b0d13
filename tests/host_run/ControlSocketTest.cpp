// The control socket beside a host database: one host per database, requests and replies, a
// socket left by a host that died.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "host/run/ControlSocket.h"
#include "testing/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using host::run::ControlServer;

class ControlSocketTest : public testing::Test {
 protected:
  std::filesystem::path Database() const { return folder_ / "site.db"; }

  // The address of the database's control socket, for tests that go below the client.
  sockaddr_un ControlAddress() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, host::run::ControlSocketPath(Database()).c_str(),
                 sizeof(address.sun_path) - 1);
    return address;
  }

  pyravex::testkit::TempFolder folder_;
};

TEST_F(ControlSocketTest, AnswersEachRequestWithTheHandlersReply) {
  ControlServer server(Database());
  server.Serve([](std::string_view request) { return "seen " + std::string(request); });
  EXPECT_EQ(host::run::SendControlRequest(Database(), "one", 5s), "seen one");
  EXPECT_EQ(host::run::SendControlRequest(Database(), "two", 5s), "seen two");
  EXPECT_TRUE(host::run::IsHostRunning(Database()));
}

TEST_F(ControlSocketTest, WithoutAHostTheClientIsToldSo) {
  EXPECT_FALSE(host::run::IsHostRunning(Database()));
  EXPECT_THROW(host::run::SendControlRequest(Database(), "x", 5s), host::run::NoHostRunning);
}

TEST_F(ControlSocketTest, ASecondHostOnTheSameDatabaseIsRefused) {
  ControlServer first(Database());
  try {
    ControlServer second(Database());
    FAIL() << "a second server took the socket";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("already running"), std::string::npos) << error.what();
  }
}

TEST_F(ControlSocketTest, TheSocketGoesWithItsServerAndIsForItsOwnerOnly) {
  const auto path = host::run::ControlSocketPath(Database());
  {
    ControlServer server(Database());
    struct stat file {};
    ASSERT_EQ(::lstat(path.c_str(), &file), 0);
    EXPECT_TRUE(S_ISSOCK(file.st_mode));
    EXPECT_EQ(file.st_mode & 0777, 0600u);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  ControlServer again(Database());
}

TEST_F(ControlSocketTest, ASocketLeftByAHostThatDiedIsTakenOver) {
  const auto path = host::run::ControlSocketPath(Database());
  // A bound socket closed without removing its file: what a killed host leaves.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = ControlAddress();
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));

  ControlServer server(Database());
  server.Serve([](std::string_view) { return std::string("fresh"); });
  EXPECT_EQ(host::run::SendControlRequest(Database(), "x", 5s), "fresh");
}

TEST_F(ControlSocketTest, AFileInTheSocketsPlaceIsNeverRemoved) {
  const auto path = host::run::ControlSocketPath(Database());
  std::ofstream(path) << "somebody's notes";
  EXPECT_THROW(ControlServer server(Database()), std::runtime_error);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ControlSocketTest, ADatabaseDeepInLongFoldersIsReachedAllTheSame) {
  const auto deep = folder_.Path() / std::string(80, 'a') / std::string(80, 'b');
  std::filesystem::create_directories(deep);
  const auto database = deep / "site.db";
  ASSERT_GT(host::run::ControlSocketPath(database).string().size(), sizeof(sockaddr_un::sun_path));
  ControlServer server(database);
  server.Serve([](std::string_view request) { return std::string(request); });
  EXPECT_EQ(host::run::SendControlRequest(database, "deep", 5s), "deep");
}

TEST_F(ControlSocketTest, AClientThatSaysNothingHoldsUpNobodyElse) {
  ControlServer server(Database());
  server.Serve([](std::string_view request) { return std::string(request); });
  const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = ControlAddress();
  ASSERT_EQ(::connect(silent, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  // Well within the patience the silent client is given.
  EXPECT_EQ(host::run::SendControlRequest(Database(), "next", 2s), "next");
  ::close(silent);
}

TEST_F(ControlSocketTest, AHostThatDoesNotAnswerInTimeIsReported) {
  ControlServer server(Database());
  server.Serve([](std::string_view) {
    std::this_thread::sleep_for(1500ms);
    return std::string("late");
  });
  EXPECT_THROW(host::run::SendControlRequest(Database(), "x", 300ms), std::runtime_error);
}

}  // namespace
