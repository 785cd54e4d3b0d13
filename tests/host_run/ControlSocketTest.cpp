// The control socket beside a host database: one host per database, requests and replies, a
// socket left by a host that died.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "common/posix/LocalSocket.h"
#include "host/run/ControlSocket.h"
#include "testing/Eventually.h"
#include "testing/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using host::run::ControlServer;

// Each test has its own temporary folder, so the control socket beside its database never meets
// one from another test.
class ControlSocketTest : public testing::Test {
 protected:
  std::filesystem::path Database() const { return folder_ / "site.db"; }

  // The address of the database's control socket, for tests that go below the client.
  sockaddr_un ControlAddress() const {
    // The address is zero-initialised and strncpy copies at most one byte less than sun_path
    // holds, so the path always ends in a NUL.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, host::run::ControlSocketPath(Database()).c_str(),
                 sizeof(address.sun_path) - 1);
    return address;
  }

  // A client below SendControlRequest, connected to the database's control socket.
  int Connect() const {
    // SOCK_CLOEXEC keeps the descriptor from passing to any process the test starts. A failed
    // connect is reported but the descriptor is still returned.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = ControlAddress();
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    return fd;
  }

  // Whether the host answered `request` with the request itself, as the echoing handlers do.
  bool Answered(const std::string& request) const {
    // A refusal the client reports as std::runtime_error counts as no answer. So does a reply that
    // differs from the request.
    try {
      return host::run::SendControlRequest(Database(), request, 10s) == request;
    } catch (const std::runtime_error&) {
      return false;
    }
  }

  pyravex::testkit::TempFolder folder_;
};

TEST_F(ControlSocketTest, AnswersEachRequestWithTheHandlersReply) {
  // The handler's return value becomes the reply. Two requests in a row show that the server keeps
  // serving after its first answer.
  ControlServer server(Database());
  server.Serve([](std::string_view request) { return "seen " + std::string(request); });
  EXPECT_EQ(host::run::SendControlRequest(Database(), "one", 5s), "seen one");
  EXPECT_EQ(host::run::SendControlRequest(Database(), "two", 5s), "seen two");
  EXPECT_TRUE(host::run::IsHostRunning(Database()));
}

TEST_F(ControlSocketTest, WithoutAHostTheClientIsToldSo) {
  EXPECT_FALSE(host::run::IsHostRunning(Database()));
  // With no server, IsHostRunning is false and a request throws the dedicated NoHostRunning type
  // rather than waiting out its limit.
  EXPECT_THROW(host::run::SendControlRequest(Database(), "x", 5s), host::run::NoHostRunning);
}

TEST_F(ControlSocketTest, ASecondHostOnTheSameDatabaseIsRefused) {
  ControlServer first(Database());
  // While the first server lives, constructing a second on the same database must throw, with
  // "already running" in its message.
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
    // lstat examines the path itself, so a symbolic link in the socket's place would not pass as
    // the socket.
    struct stat file {};
    ASSERT_EQ(::lstat(path.c_str(), &file), 0);
    EXPECT_TRUE(S_ISSOCK(file.st_mode));
    // Only the permission bits are compared: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
  }
  // The file is gone once the server is destroyed, and a new server can then bind the same path.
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
  // A regular file at the socket's path makes the server throw, and the file must survive it.
  std::ofstream(path) << "somebody's notes";
  EXPECT_THROW(ControlServer server(Database()), std::runtime_error);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ControlSocketTest, ADatabaseDeepInLongFoldersIsReachedAllTheSame) {
  // Two folder names of 80 characters push the socket path beyond what sun_path holds. The check
  // after this confirms that precondition, so the test cannot pass with a short path.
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
  // This client connects and never sends, so it occupies a connection. The next request must still
  // be answered within 2 s.
  const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = ControlAddress();
  ASSERT_EQ(::connect(silent, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  // Well within the patience the silent client is given.
  EXPECT_EQ(host::run::SendControlRequest(Database(), "next", 2s), "next");
  ::close(silent);
}

TEST_F(ControlSocketTest, ARequestStillBeingAnsweredHoldsUpNobodyElse) {
  ControlServer server(Database());
  // slowStarted tells the test the handler has entered the slow request; letSlowEnd releases it.
  // The 30 s wait_for bounds the handler if the test fails before releasing it.
  std::promise<void> slowStarted;
  std::promise<void> letSlowEnd;
  const std::shared_future<void> slowMayEnd = letSlowEnd.get_future().share();
  server.Serve([&](std::string_view request) {
    if (request == "slow") {
      slowStarted.set_value();
      slowMayEnd.wait_for(30s);
    }
    return std::string(request);
  });
  // The slow request blocks on its own thread; the "next" request is then sent while the handler
  // is still inside "slow".
  std::future<std::string> slow = std::async(std::launch::async, [this] {
    return host::run::SendControlRequest(Database(), "slow", 30s);
  });
  ASSERT_EQ(slowStarted.get_future().wait_for(10s), std::future_status::ready);
  std::string next;
  EXPECT_NO_THROW(next = host::run::SendControlRequest(Database(), "next", 10s));
  EXPECT_EQ(next, "next");
  // Releasing the handler before slow.get() lets the slow request finish. Without it, get() would
  // wait the full 30 s.
  letSlowEnd.set_value();
  EXPECT_EQ(slow.get(), "slow");
}

TEST_F(ControlSocketTest, AClientThatDoesNotReadItsReplyHoldsUpNobodyElse) {
  // The second argument bounds how long a client may take. At 60 s it never expires during this
  // test, so only the unread reply could hold the server up.
  ControlServer server(Database(), 60s);
  std::promise<void> bigAsked;
  server.Serve([&](std::string_view request) {
    if (request != "big")
      return std::string(request);
    bigAsked.set_value();
    // A 16 MiB reply cannot fit in the socket's buffers, so sending it blocks until the idle
    // client reads.
    return std::string(std::size_t{16} << 20, 'x');  // far more than the socket holds
  });
  const int idle = Connect();
  ASSERT_TRUE(posix::SendAll(idle, "big"));
  // Closing the write side ends the request text, so the server takes "big" as complete and calls
  // the handler.
  ASSERT_EQ(::shutdown(idle, SHUT_WR), 0);
  ASSERT_EQ(bigAsked.get_future().wait_for(10s), std::future_status::ready);
  std::string next;
  EXPECT_NO_THROW(next = host::run::SendControlRequest(Database(), "next", 10s));
  EXPECT_EQ(next, "next");
  ::close(idle);  // its reply ends there
}

TEST_F(ControlSocketTest, AClientThatDribblesIsDroppedAtTheDeadline) {
  // With a 200 ms limit, a client that never finishes its request is dropped quickly.
  ControlServer server(Database(), 200ms);
  std::atomic<int> requests{0};
  server.Serve([&](std::string_view request) {
    ++requests;
    return std::string(request);
  });
  const int dribbler = Connect();
  // One byte at a time, never the end of the request, until the server hangs up (bounded).
  bool dropped = false;
  // At most 1000 sends with 10 ms pauses bounds the loop at about 10 s. MSG_NOSIGNAL turns a send
  // to a closed peer into an error return instead of a SIGPIPE that would end the test process.
  for (int i = 0; i < 1000 && !dropped; ++i) {
    dropped = ::send(dribbler, "a", 1, MSG_NOSIGNAL) != 1;
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(dropped);
  char reply = 0;
  // recv returning 0 (end of stream) or -1 (error) means no reply byte ever came.
  EXPECT_LE(::recv(dribbler, &reply, 1, 0), 0) << "no answer to a request never finished";
  ::close(dribbler);
  // The handler never ran, so an unfinished request is never answered partly.
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(host::run::SendControlRequest(Database(), "next", 10s), "next");
}

TEST_F(ControlSocketTest, PastTheMostClientsAtOnceANewOneIsClosedWithoutAnAnswer) {
  ControlServer server(Database(), 60s);
  server.Serve([](std::string_view request) { return std::string(request); });
  std::vector<int> silent;
  // kMaxClients silent connections fill every slot, so the next connection is closed without an
  // answer and Answered returns false.
  for (std::size_t i = 0; i < ControlServer::kMaxClients; ++i)
    silent.push_back(Connect());
  EXPECT_FALSE(Answered("one too many"));
  ::close(silent.back());
  silent.pop_back();
  EXPECT_TRUE(pyravex::testkit::Eventually([this] { return Answered("room again"); }));
  for (const int fd : silent)
    ::close(fd);
}

TEST_F(ControlSocketTest, AHostThatDoesNotAnswerInTimeIsReported) {
  ControlServer server(Database());
  // The handler sleeps 1500 ms, well past the client's 300 ms limit, so the client must give up
  // with a runtime_error.
  server.Serve([](std::string_view) {
    std::this_thread::sleep_for(1500ms);
    return std::string("late");
  });
  EXPECT_THROW(host::run::SendControlRequest(Database(), "x", 300ms), std::runtime_error);
}

}  // namespace
