/*
 * Tests the log collector server: it must rebuild framed messages from a Unix stream socket
 * however the bytes are split, drop only a client that sends a malformed frame, keep serving after
 * its handler throws, and manage its socket file across stale, live and destroyed servers. The
 * fixture points the log folder variable at a temporary folder and puts the socket path inside it.
 * It records each text the server hands to its handler under a mutex, because the handler runs on
 * the serving thread while tests read from their own. RawClient writes raw bytes in chosen piece
 * sizes, so frame boundaries can fall anywhere inside a send.
 */
#include "common/log/LogCollectorServer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "common/log/CollectorProtocol.h"
#include "testing/Eventually.h"
#include "testing/Files.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"

namespace logging {
namespace {

// The address is zero-initialised and strncpy copies at most sizeof sun_path - 1 bytes, so the
// last byte stays a terminator and an overlong path is cut short instead of overrunning.
sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// A client that writes raw bytes, in whatever pieces the test asks for.
class RawClient {
 public:
  // A failed connect is recorded rather than asserted, so each test checks Connected() itself. If
  // socket() fails, fd_ is -1 and connect fails as well.
  explicit RawClient(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(fd_); }

  bool Connected() const { return connected_; }

  // Sends consecutive pieces of pieceSize bytes, each with its own call, and the last piece may be
  // shorter; 10 bytes with pieceSize 3 go out as 3, 3, 3 and 1. MSG_NOSIGNAL makes a send to a
  // closed peer return an error instead of raising SIGPIPE. The ASSERT only leaves Send, not the
  // calling test.
  void Send(const std::string& bytes, size_t pieceSize) {
    for (size_t offset = 0; offset < bytes.size(); offset += pieceSize) {
      const std::string piece = bytes.substr(offset, pieceSize);
      ASSERT_EQ(::send(fd_, piece.data(), piece.size(), MSG_NOSIGNAL),
                static_cast<ssize_t>(piece.size()));
    }
  }

  // True once the server has closed this connection.
  bool ClosedByServer() {
    // The read does not block, and recv returns 0 only at end of stream. With no data pending it
    // returns -1, so polling through Eventually never hangs.
    char byte;
    return ::recv(fd_, &byte, 1, MSG_DONTWAIT) == 0;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class LogCollectorServerTest : public ::testing::Test {
 protected:
  std::vector<std::string> Texts() const {
    std::lock_guard guard(lock_);
    return texts_;
  }

  // The lambda captures this, so the fixture must outlive every server given this handler.
  LogCollectorServer::MessageHandler Handler() {
    return [this](const std::string& text) {
      std::lock_guard guard(lock_);
      texts_.push_back(text);
    };
  }

  // Uses >= rather than ==, so the check still holds when texts from earlier cases in the same
  // test are already stored.
  bool WaitForTexts(size_t count) {
    return pyravex::testkit::Eventually([&] { return Texts().size() >= count; });
  }

  pyravex::testkit::TempFolder folder_;
  // Members are built in declaration order, so folder_ exists before logDir_ and path_ use its
  // path. logDir_ sends the process's own log into the temporary folder, which
  // HandlerFailureDoesNotStopServing reads back.
  pyravex::testkit::ScopedEnvironment logDir_{"VELANTIS_LOG_DIR", folder_.Path().string()};
  const std::string path_ = (folder_ / "collector.sock").string();
  mutable std::mutex lock_;  // guards texts_, filled on the serving thread
  std::vector<std::string> texts_;
};

TEST_F(LogCollectorServerTest, SplitsTheStreamIntoMessagesWhateverThePieces) {
  const std::vector<std::string> messages = {"<first/>", "", "Ошибка",
                                             std::string(100000, 'l')};  // over one read
  std::string stream;
  for (const std::string& message : messages)
    stream += FrameCollectorMessage(message);

  struct PieceCase {
    const char* description;
    size_t pieceSize;
  };
  // Pieces of 3 and 7 bytes make single sends straddle frame headers and payloads. The last case
  // sends the whole stream in one call.
  const PieceCase cases[] = {
      {"one byte at a time", 1},
      {"pieces that cut headers", 3},
      {"odd pieces", 7},
      {"all at once", stream.size()},
  };
  // One server serves every case, and each case connects a new client, so texts accumulate.
  // expected grows by four per case, and only the last four texts are compared: after the second
  // case there are 8 texts, and texts[4..8) must equal messages.
  LogCollectorServer server(path_, Handler());
  size_t expected = 0;
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.description);
    RawClient client(path_);
    ASSERT_TRUE(client.Connected());
    client.Send(stream, c.pieceSize);
    expected += messages.size();
    ASSERT_TRUE(WaitForTexts(expected));
    const std::vector<std::string> texts = Texts();
    EXPECT_EQ(std::vector<std::string>(texts.end() - messages.size(), texts.end()), messages);
  }
}

TEST_F(LogCollectorServerTest, MalformedStreamDropsOnlyThatClient) {
  const std::string badZeroBytes = std::string("\0\0\1\0", 4) + std::string("\3\0\0\0abc", 7);
  std::string tooLong(kCollectorHeaderSize, '\0');
  // Byte 7 is the top byte of the little-endian length in bytes 4 to 7, so this header announces
  // 0x7F000000 = 2130706432 bytes.
  tooLong[7] = 0x7F;  // announces about 2 GiB
  struct BadCase {
    const char* description;
    std::string bytes;
    size_t deliveredBeforeDrop;
  };
  const BadCase cases[] = {
      {"non-zero bytes where the header has zeros", badZeroBytes, 0},
      {"a length over the maximum", tooLong, 0},
      {"a good message, then garbage", FrameCollectorMessage("kept") + "garbage!", 1},
  };
  // The bystander connects before any bad client and stays open throughout. After each drop it
  // sends a frame carrying the case description, which proves the server still serves other
  // clients. In the third case "kept" arrives before the drop, so the wait is for before + 1 + 1
  // texts, and the last text must be the bystander's.
  LogCollectorServer server(path_, Handler());
  RawClient bystander(path_);
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.description);
    const size_t before = Texts().size();
    RawClient bad(path_);
    bad.Send(c.bytes, c.bytes.size());
    EXPECT_TRUE(pyravex::testkit::Eventually([&] { return bad.ClosedByServer(); }));

    bystander.Send(FrameCollectorMessage(c.description), 64);
    ASSERT_TRUE(WaitForTexts(before + c.deliveredBeforeDrop + 1));
    EXPECT_EQ(Texts().back(), c.description);
  }
}

TEST_F(LogCollectorServerTest, HandlerFailureDoesNotStopServing) {
  // The counter needs no lock because only the serving thread runs the handler and the test never
  // reads calls.
  int calls = 0;  // touched on the serving thread only
  LogCollectorServer server(path_, [&](const std::string& text) {
    if (++calls == 1)
      throw std::runtime_error("handler failed");
    Handler()(text);
  });
  RawClient client(path_);
  // Both frames arrive in one send, so the exception thrown for "lost" must not discard "served",
  // which follows on the same connection.
  client.Send(FrameCollectorMessage("lost") + FrameCollectorMessage("served"), 1024);
  ASSERT_TRUE(WaitForTexts(1));
  EXPECT_EQ(Texts(), std::vector<std::string>{"served"});
  // The exception is expected to be logged to log_tests.log, in the folder that logDir_ selects.
  EXPECT_NE(pyravex::testkit::ReadFile(folder_ / "log_tests.log")
                .find("exception started std::runtime_error handler failed"),
            std::string::npos);
}

TEST_F(LogCollectorServerTest, ReplacesAStaleSocketFile) {
  {
    // bind creates the socket file. Closing the socket without unlinking leaves a file that nobody
    // listens on, and the server must replace it rather than fail because the address is in use.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path_);
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);  // leaves the file behind with nobody listening
  }
  LogCollectorServer server(path_, Handler());
  RawClient client(path_);
  client.Send(FrameCollectorMessage("after stale"), 64);
  ASSERT_TRUE(WaitForTexts(1));
  EXPECT_EQ(Texts()[0], "after stale");
}

TEST_F(LogCollectorServerTest, RefusesThePathOfALiveCollectorAndLeavesItServing) {
  LogCollectorServer live(path_, Handler());
  // The second server must throw std::system_error. Afterwards the first server's file and
  // listener must still accept a client, so the failed constructor must not unlink or steal the
  // path.
  EXPECT_THROW(LogCollectorServer(path_, [](const std::string&) {}), std::system_error);
  RawClient client(path_);
  client.Send(FrameCollectorMessage("still live"), 64);
  ASSERT_TRUE(WaitForTexts(1));
  EXPECT_EQ(Texts()[0], "still live");
}

TEST_F(LogCollectorServerTest, RemovesItsSocketFileWhenDestroyed) {
  { LogCollectorServer server(path_, Handler()); }
  EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace
}  // namespace logging
