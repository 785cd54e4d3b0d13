/*
 * Tests NotificationServer on its own, with no driver behind it. Each test builds a server around
 * a handler, calls Listen on a port from FreePort, and sends requests through httplib or
 * PostNotification. It then checks what reached the handler and which status came back.
 * RecordingHandler keeps the requests it saw under a mutex, because the server calls it on its own
 * threads while the test reads it. OtherListener holds a port the way a foreign program would.
 */
#include "driver/link/NotificationServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "testing/FreePort.h"
#include "testing/ScriptedPeer.h"

namespace pyravex {
namespace {

using namespace std::chrono_literals;
using namespace testkit;

// Records what reached the handler (method, path and body) and answers with the status it is
// given.
class RecordingHandler {
 public:
  // The lambda captures this, so the RecordingHandler must outlive every server built on it. Each
  // request is stored as "METHOD path body". EveryMethodAndPathReachesTheHandler expects
  // "/any/where" for "/any/where?x=1", so Path carries no query string.
  NotificationServer::Handler Handler() {
    return [this](const NotificationRequest& request) {
      std::lock_guard lock(mutex_);
      seen_.push_back(std::string(request.Method) + " " + std::string(request.Path) + " " +
                      std::string(request.Body));
      return status_;
    };
  }
  // The status holds for every later request until the next AnswerWith; it starts at 200.
  void AnswerWith(int status) {
    std::lock_guard lock(mutex_);
    status_ = status;
  }
  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> seen_;
  int status_ = 200;
};

// A socket listening on 0.0.0.0:port as another program would, with SO_REUSEADDR.
class OtherListener {
 public:
  // The socket sets SO_REUSEADDR, as a program that rebinds quickly would, and still listens, so
  // the test shows the server is kept off a port another socket listens on. The setsockopt result
  // is not checked; listening_ is true only if both bind and listen succeed.
  explicit OtherListener(int port) : sock_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const int yes = 1;
    ::setsockopt(sock_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    listening_ = ::bind(sock_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(sock_, 5) == 0;
  }
  // Closing the socket frees the port, which the second Listen in
  // APortSomeoneElseListensOnIsNotTaken depends on.
  ~OtherListener() { ::close(sock_); }
  bool Listening() const { return listening_; }

 private:
  int sock_;
  bool listening_ = false;
};

TEST(NotificationServerTest, APortSomeoneElseListensOnIsNotTaken) {
  const int port = FreePort();
  RecordingHandler handler;
  NotificationServer server(handler.Handler(), 3000ms);
  {
    OtherListener other(port);
    ASSERT_TRUE(other.Listening());
    // A refused Listen must leave the server fully stopped, not half started.
    EXPECT_FALSE(server.Listen(port));
    EXPECT_FALSE(server.IsListening());
  }
  // The OtherListener's scope has ended here, so its socket is closed.
  EXPECT_TRUE(server.Listen(port)) << "free again once the other program let it go";
}

TEST(NotificationServerTest, TwoServersNeverShareAPort) {
  const int port = FreePort();
  RecordingHandler first;
  RecordingHandler second;
  NotificationServer one(first.Handler(), 3000ms);
  NotificationServer two(second.Handler(), 3000ms);
  ASSERT_TRUE(one.Listen(port));
  // The second server gets false from Listen, and the post below must reach only the first
  // handler.
  EXPECT_FALSE(two.Listen(port));
  EXPECT_EQ(PostNotification(port, "<States/>"), 200);
  EXPECT_EQ(first.Seen().size(), 1u);
  EXPECT_TRUE(second.Seen().empty());
}

TEST(NotificationServerTest, EveryMethodAndPathReachesTheHandler) {
  const int port = FreePort();
  RecordingHandler handler;
  NotificationServer server(handler.Handler(), 3000ms);
  ASSERT_TRUE(server.Listen(port));
  httplib::Client client("127.0.0.1", port);
  EXPECT_EQ(client.Post("/", "<a/>", "text/xml")->status, 200);
  EXPECT_EQ(client.Post("/any/where?x=1", "<b/>", "application/xml")->status, 200);
  EXPECT_EQ(client.Put("/put", "<c/>", "text/xml")->status, 200);
  // A GET carries no body, so its recorded line ends in the separating space.
  EXPECT_EQ(client.Get("/get")->status, 200);
  EXPECT_EQ(handler.Seen(), (std::vector<std::string>{"POST / <a/>", "POST /any/where <b/>",
                                                      "PUT /put <c/>", "GET /get "}));
}

TEST(NotificationServerTest, TheHandlerDecidesTheStatusOfTheReply) {
  const int port = FreePort();
  RecordingHandler handler;
  NotificationServer server(handler.Handler(), 3000ms);
  ASSERT_TRUE(server.Listen(port));
  httplib::Client client("127.0.0.1", port);
  // Error statuses are included: the server passes whatever the handler returns through unchanged
  // and adds no body of its own.
  for (const int status : {200, 202, 500, 503}) {
    handler.AnswerWith(status);
    const httplib::Result result = client.Post("/", "<States/>", "text/xml");
    ASSERT_TRUE(result) << status;
    EXPECT_EQ(result->status, status);
    EXPECT_TRUE(result->body.empty()) << status;
  }
}

// Each parse of a large body takes memory: no more than two run at once, however many clients
// post together, and the others are answered once their turn has come.
TEST(NotificationServerTest, AtMostTwoRequestsAreInTheHandlerAtOnce) {
  // Six clients exceed kHandlersAtOnce, so some must wait their turn.
  constexpr int kClients = 6;
  std::mutex mutex;
  std::condition_variable changed;
  int inHandler = 0;
  int mostInHandler = 0;
  bool released = false;
  // The handler counts itself in, then blocks on the condition variable until released. wait_for
  // drops the mutex while waiting, so other requests can enter and raise inHandler. The 30 s bound
  // ends the wait even if the test never releases.
  NotificationServer server(
      [&](const NotificationRequest&) {
        std::unique_lock lock(mutex);
        mostInHandler = std::max(mostInHandler, ++inHandler);
        changed.notify_all();
        changed.wait_for(lock, 30s, [&] { return released; });
        --inHandler;
        return 200;
      },
      3000ms);
  const int port = FreePort();
  ASSERT_TRUE(server.Listen(port));
  std::vector<std::future<int>> posts;
  for (int i = 0; i < kClients; ++i) {
    posts.push_back(
        std::async(std::launch::async, [port] { return PostNotification(port, "<States/>"); }));
  }
  {
    std::unique_lock lock(mutex);
    // Waits until exactly the allowed number are inside.
    ASSERT_TRUE(changed.wait_for(lock, 10s,
                                 [&] { return inHandler == NotificationServer::kHandlersAtOnce; }));
    // The others have had time to arrive; none of them got in.
    changed.wait_for(lock, 300ms, [&] { return inHandler > NotificationServer::kHandlersAtOnce; });
    // released is set under the lock, so no handler can miss it between testing the predicate and
    // going back to wait.
    released = true;
  }
  // Woken handlers see released and return 200. Their slots then go to the waiting requests, whose
  // handlers return at once because released is already true.
  changed.notify_all();
  for (auto& post : posts)
    EXPECT_EQ(post.get(), 200);
  // The check is for equality rather than at most, so the test also shows that two handlers did
  // run at the same time.
  EXPECT_EQ(mostInHandler, NotificationServer::kHandlersAtOnce);
}

TEST(NotificationServerTest, RestartsOnItsPortAndStopsDespiteAnIdleKeepAliveClient) {
  const int port = FreePort();
  RecordingHandler handler;
  NotificationServer server(handler.Handler(), 3000ms);
  // One keep-alive client serves all rounds, so the connection from each round is still open and
  // idle when Stop runs.
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(server.Listen(port)) << "round " << round;
    EXPECT_EQ(client.Post("/", "<States/>", "text/xml")->status, 200);
    // The client's connection stays open and idle while the server stops.
    server.Stop();
    EXPECT_FALSE(server.IsListening());
  }
  EXPECT_EQ(handler.Seen().size(), 3u);
  // After the last Stop nothing listens, so the httplib Result converts to false.
  EXPECT_FALSE(client.Post("/", "<States/>", "text/xml")) << "nothing listens once stopped";
}

}  // namespace
}  // namespace pyravex
