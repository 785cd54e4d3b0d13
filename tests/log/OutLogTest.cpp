/*
 * Tests the client side that sends log events to the collector over a Unix socket. It checks where
 * the socket path comes from, that the socket is owner-only, the exact bytes of one framed
 * message, and behaviour when the collector is missing, restarts or serves many threads. The
 * fixture sets XDG_RUNTIME_DIR and the log folder variable to a temporary folder. The tests expect
 * one kept connection per sending thread that closes when the thread ends, so several sends run on
 * a short-lived thread through OnOwnThread before arrivals are checked.
 */
#include "common/log/OutLog.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "TestSupport.h"
#include "common/log/CollectorProtocol.h"
#include "common/log/LogCollectorServer.h"
#include "testing/Eventually.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"

namespace logging {
namespace {

// A bare listener on the collector's socket that keeps every byte of one connection, so the
// bytes the client sends are checked as they are, not as a parser reads them.
class RawCollector {
 public:
  // The path is computed from the environment at construction. EXPECT rather than ASSERT reports a
  // failed bind or listen without leaving the constructor early.
  RawCollector() {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = CollectorSocketPath();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
  }
  // Unlinking lets the next case's RawCollector bind the same path.
  ~RawCollector() {
    ::close(fd_);
    ::unlink(CollectorSocketPath().c_str());
  }

  // Every byte of the next connection, up to the moment the client closes it.
  std::string ReceiveOneConnection() {
    // accept blocks until a client connects, and the loop ends only when recv returns 0 or an
    // error. So this returns after the sender closes its connection, which for OutLog happens when
    // its thread ends.
    const int client = ::accept(fd_, nullptr, nullptr);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
      bytes.append(buffer, n);
    ::close(client);
    return bytes;
  }

 private:
  int fd_ = -1;
};

// Runs `body` on a thread of its own and waits for it: the thread's connection closes as it ends.
void OnOwnThread(const std::function<void()>& body) {
  std::thread(body).join();
}

class OutLogTest : public ::testing::Test {
 protected:
  pyravex::testkit::TempFolder folder_;
  pyravex::testkit::ScopedEnvironment runtimeDir_{"XDG_RUNTIME_DIR", folder_.Path().string()};
  pyravex::testkit::ScopedEnvironment logDir_{"VELANTIS_LOG_DIR", folder_.Path().string()};
};

TEST_F(OutLogTest, SocketLivesInTheRuntimeFolder) {
  EXPECT_EQ(CollectorSocketPath(), (folder_ / "Velantis.OutLogger").string());
}

// This test does not use the fixture, so each case sets XDG_RUNTIME_DIR itself. Mode 01777 is
// world-writable with the sticky bit. Every case must throw std::runtime_error whose message names
// the variable or the folder, and any returned path is a failure.
TEST(CollectorSocketPlace, IsNeverAFolderOtherUsersMayWriteTo) {
  pyravex::testkit::TempFolder shared;
  ::chmod(shared.Path().c_str(), 01777);  // as /tmp is
  const struct {
    const char* description;
    std::optional<std::string> runtimeDir;
    const char* named;  // in the message
  } cases[] = {
      {"no runtime folder: no fallback", std::nullopt, "XDG_RUNTIME_DIR"},
      {"an empty one is none", "", "XDG_RUNTIME_DIR"},
      {"a folder everybody may write to", shared.Path().string(), shared.Path().c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const pyravex::testkit::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", c.runtimeDir);
    try {
      const std::string path = CollectorSocketPath();
      ADD_FAILURE() << "the socket was placed at " << path;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
  }
}

TEST_F(OutLogTest, TheCollectorsSocketIsForItsOwnerOnly) {
  const LogCollectorServer server(CollectorSocketPath(), [](const std::string&) {});
  struct stat status {};
  ASSERT_EQ(::stat(CollectorSocketPath().c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  // Only the permission bits are compared, so the socket file must be readable and writable by its
  // owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

struct MessageCase {
  const char* description;
  std::string source;
  std::string text;
  std::int32_t level;
  std::string type;
  std::string escapedText;
};

// The cases map level to type as follows: 0 Info, 1 Warning, 2 Error, 3 Debug, and any other value
// gives an empty type. Only the text is XML-escaped, while the source is inserted as given.
TEST_F(OutLogTest, SendsExactlyTheMessageBytes) {
  const MessageCase cases[] = {
      {"configurator's error report", "TDrvsNodeData.GetData",
       "An error has occurred in TDrvsNodeData.GetData", 2, "Error",
       "An error has occurred in TDrvsNodeData.GetData"},
      {"level 0", "S", "t", 0, "Info", "t"},
      {"level 1", "S", "t", 1, "Warning", "t"},
      {"level 3", "S", "t", 3, "Debug", "t"},
      {"level 7 still sends, with an empty type", "S", "t", 7, "", "t"},
      {"a negative level has an empty type", "S", "t", -1, "", "t"},
      {"escapes in the text, source sent unchanged", "Src<&\">", "a < b & \"c\" > d", 0, "Info",
       "a &lt; b &amp; &quot;c&quot; &gt; d"},
      {"Cyrillic text passes as UTF-8", "Источник", "Ошибка связи", 1, "Warning", "Ошибка связи"},
      {"empty text", "S", "", 0, "Info", ""},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.description);
    RawCollector collector;
    // The receiver starts on its own thread before the send because accept blocks. received.get()
    // then waits until the sender's thread has closed the connection.
    auto received =
        std::async(std::launch::async, [&] { return collector.ReceiveOneConnection(); });
    OnOwnThread([&] { OutLog(c.source, c.text, c.level); });
    const std::string bytes = received.get();

    ASSERT_GE(bytes.size(), kCollectorHeaderSize);
    EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));
    const std::string text = bytes.substr(kCollectorHeaderSize);
    // Assembles the little-endian length from bytes 4 to 7; for example 0x2E, 0, 0, 0 gives 46.
    // Each byte is cast to unsigned char first, so bytes of 0x80 or more do not sign-extend.
    const std::uint32_t length =
        static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8 |
        static_cast<unsigned char>(bytes[6]) << 16 | static_cast<unsigned char>(bytes[7]) << 24;
    EXPECT_EQ(length, text.size());

    const std::string prefix = "<cmd code=\"LogEvent\"><logEvent source=\"" + c.source +
                               "\" type=\"" + c.type + "\" procId=\"" + std::to_string(::getpid()) +
                               "\" time=\"";
    const std::string suffix = "\">" + c.escapedText + "</logEvent></cmd>";
    // The 8-character time is the only variable part. Checking the total length first makes the
    // three substr comparisons line up.
    ASSERT_EQ(text.size(), prefix.size() + 8 + suffix.size()) << text;
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(logtest::MatchesShape(text.substr(prefix.size(), 8), "dd:dd:dd"));
    EXPECT_EQ(text.substr(prefix.size() + 8), suffix);
  }
}

// Collects message texts handed over by a server, for checks from the test thread.
class ReceivedTexts {
 public:
  LogCollectorServer::MessageHandler Handler() {
    return [this](const std::string& text) {
      std::lock_guard guard(lock_);
      texts_.push_back(text);
    };
  }
  std::vector<std::string> Texts() const {
    std::lock_guard guard(lock_);
    return texts_;
  }
  size_t Count() const { return Texts().size(); }

 private:
  mutable std::mutex lock_;  // guards texts_
  std::vector<std::string> texts_;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(OutLogTest, MissingCollectorDropsTheMessageAndALaterCollectorGetsTheNext) {
  ReceivedTexts received;
  // All steps run on one thread. The first OutLog finds no listener and must return with its
  // message lost. The server started afterwards must receive only the second message, so exactly
  // one text arrives.
  OnOwnThread([&] {
    OutLog("S", "nobody listens", 0);
    LogCollectorServer server(CollectorSocketPath(), received.Handler());
    OutLog("S", "collector is up", 0);
    ASSERT_TRUE(pyravex::testkit::Eventually([&] { return received.Count() == 1; }));
  });
  ASSERT_EQ(received.Count(), 1u);
  EXPECT_TRUE(Contains(received.Texts()[0], ">collector is up<"));
}

TEST_F(OutLogTest, ThreadConnectionClosesWhenTheThreadEnds) {
  ReceivedTexts received;
  LogCollectorServer server(CollectorSocketPath(), received.Handler());
  std::promise<void> finish;
  // The thread stays alive on the future after its two sends, which keeps its connection open
  // while ConnectionCount is checked. Both messages use that one connection.
  std::thread sender([&, finished = finish.get_future()] {
    OutLog("S", "one", 0);
    OutLog("S", "two", 0);
    finished.wait();
  });
  EXPECT_TRUE(pyravex::testkit::Eventually([&] { return received.Count() == 2; }));
  EXPECT_EQ(server.ConnectionCount(), 1u) << "one kept connection per thread";
  finish.set_value();
  sender.join();
  // Joining ends the thread, whose connection then closes, so the server's count must fall back to
  // 0.
  EXPECT_TRUE(pyravex::testkit::Eventually([&] { return server.ConnectionCount() == 0; }));
}

TEST_F(OutLogTest, CollectorRestartLosesNoMessage) {
  ReceivedTexts first;
  ReceivedTexts second;
  // The same thread sends before and after the first server is destroyed. Its kept connection to
  // the old server is dead, so OutLog must reach the second server instead of losing "after
  // restart".
  OnOwnThread([&] {
    {
      LogCollectorServer server(CollectorSocketPath(), first.Handler());
      OutLog("S", "before restart", 0);
      ASSERT_TRUE(pyravex::testkit::Eventually([&] { return first.Count() == 1; }));
    }
    LogCollectorServer server(CollectorSocketPath(), second.Handler());
    OutLog("S", "after restart", 0);
    ASSERT_TRUE(pyravex::testkit::Eventually([&] { return second.Count() == 1; }));
  });
  ASSERT_EQ(second.Count(), 1u);
  EXPECT_TRUE(Contains(second.Texts()[0], ">after restart<"));
}

TEST_F(OutLogTest, ManyThreadsDeliverEveryMessage) {
  constexpr int kThreads = 8;
  constexpr int kMessagesEach = 200;
  ReceivedTexts received;
  LogCollectorServer server(CollectorSocketPath(), received.Handler());
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([t] {
      for (int i = 0; i < kMessagesEach; ++i) {
        OutLog("S", std::to_string(t) + "/" + std::to_string(i), 0);
      }
    });
  }
  for (std::thread& sender : senders)
    sender.join();
  ASSERT_TRUE(pyravex::testkit::Eventually([&] {
    // 8 × 200 gives 1600 messages, each with a distinct "t/i" text. Comparing the set size catches
    // duplicates that the count alone would miss.
    return received.Count() == kThreads * kMessagesEach;
  })) << received.Count();
  std::set<std::string> distinct;
  for (const std::string& text : received.Texts())
    distinct.insert(text);
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kMessagesEach));
}

}  // namespace
}  // namespace logging
