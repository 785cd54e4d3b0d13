/*
 * Tests FireSecClient::Exchange, which POSTs a bare command to "/" and returns the body of a 2xx
 * answer, or an empty string on any failure. Exchanges run one at a time across all tickets, and a
 * worker waits for its turn until its ticket is aborted. Abort ends that ticket's pending exchange
 * and fails every later one, and it leaves other tickets alone. Replies with a head too long to
 * read, and chunked bodies past 64 MiB, fail with a log line. RawPeerExchange runs one exchange on
 * its own thread so a test can play the peer byte by byte.
 */
#include "driver/link/FireSecClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "testing/DiagnosticLogFolder.h"
#include "testing/Eventually.h"
#include "testing/FreePort.h"
#include "testing/RawSocket.h"
#include "testing/ScriptedPeer.h"

namespace pyravex {
namespace {

using namespace std::chrono_literals;
using namespace testkit;

std::string UrlOf(const ScriptedPeer& peer) {
  return "http://127.0.0.1:" + std::to_string(peer.Port());
}

TEST(FireSecClientTest, PostsTheBareCommandToTheRootWithTheBrowserAcceptHeader) {
  ScriptedPeer peer;
  peer.Up();
  FireSecClient client;
  FireSecClient::ExchangeTicket ticket;
  EXPECT_EQ(client.Exchange(UrlOf(peer), "Zone:Guard:Set:12", ticket), "ok");
  const std::vector<PeerRequest> requests = peer.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Path, "/");
  EXPECT_EQ(requests[0].Body, "Zone:Guard:Set:12") << "no quotes, no line end";
  EXPECT_EQ(requests[0].Accept, "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
}

TEST(FireSecClientTest, RepliesFailuresAndBodilessAnswers) {
  struct Case {
    const char* description;
    PeerReply reply;
    std::string expected;
  };
  const Case cases[] = {
      {"the body is the reply", {200, "Pong"}, "Pong"},
      {"a success without body bytes leaves the buffer's first text", {200, ""}, "CmdID"},
      {"another success status counts too", {202, "queued"}, "queued"},
      {"an error status is a failed exchange", {500, "Internal"}, ""},
      {"a client error status too", {404, "nope"}, ""},
  };
  ScriptedPeer peer;
  peer.Up();
  FireSecClient client;
  FireSecClient::ExchangeTicket ticket;
  for (const Case& c : cases) {
    peer.SetResponder([&](const std::string&) { return c.reply; });
    EXPECT_EQ(client.Exchange(UrlOf(peer), "Ping", ticket), c.expected) << c.description;
  }
}

TEST(FireSecClientTest, NoListenerIsAFailedExchange) {
  FireSecClient client;
  FireSecClient::ExchangeTicket ticket;
  EXPECT_EQ(client.Exchange("http://127.0.0.1:" + std::to_string(FreePort()), "Ping", ticket), "");
  // An empty URL also fails quietly with an empty reply instead of throwing.
  EXPECT_EQ(client.Exchange("", "Ping", ticket), "") << "settings never read";
}

// The client's default read time-out (5 s) would make this a failure.
TEST(FireSecClientTest, ASlowReplyIsStillAReply) {
  ScriptedPeer peer([](const std::string&) {
    // Six seconds is more than the 5 s default read time-out, so the client must have set a longer
    // one.
    std::this_thread::sleep_for(6s);
    return PeerReply{200, "late"};
  });
  peer.Up();
  FireSecClient client;
  FireSecClient::ExchangeTicket ticket;
  EXPECT_EQ(client.Exchange(UrlOf(peer), "States", ticket), "late");
}

// An exchange on its own thread with a raw peer that the test plays by hand.
class RawPeerExchange {
 public:
  explicit RawPeerExchange(std::string command) : command_(std::move(command)) {
    // The exchange starts at once on its own thread; every member it reads is already built by the
    // time the constructor body runs.
    exchange_ = std::async(std::launch::async, [this] {
      return client_.Exchange("http://127.0.0.1:" + std::to_string(peer_.Port()), command_,
                              ticket_);
    });
  }
  ~RawPeerExchange() {
    // Abort first so an exchange still blocked on the raw peer ends. Waiting then keeps its thread
    // from running on while members it uses are destroyed. After Reply() has called get(), valid()
    // is false and there is nothing to wait for.
    client_.Abort(ticket_);
    if (exchange_.valid())
      exchange_.wait();
  }

  // The connection on which the client has sent its whole request, or nullopt.
  std::optional<RawConnection> Request() {
    // The command is the whole request body, so seeing its text on the connection means the client
    // has sent everything; a connection that never shows it gives nullopt.
    std::optional<RawConnection> connection = peer_.Accept(10s);
    if (connection && connection->ReadUntil(command_, 10s).find(command_) == std::string::npos)
      return std::nullopt;
    return connection;
  }
  // The reply of the exchange, or nullopt when it has not ended within a generous bound.
  std::optional<std::string> Reply() {
    if (exchange_.wait_for(30s) != std::future_status::ready)
      return std::nullopt;
    return exchange_.get();
  }

 private:
  const std::string command_;
  RawListener peer_;
  FireSecClient client_;
  FireSecClient::ExchangeTicket ticket_;
  std::future<std::string> exchange_;
};

TEST(FireSecClientTest, ARepliesHeadItCannotReadFailsTheExchangeWithALogLine) {
  struct Case {
    const char* description;
    std::string reply;
  };
  const Case cases[] = {
      {"a status line of 30 KB",
       "HTTP/1.1 200 " + std::string(30 << 10, 'x') + "\r\nContent-Length: 2\r\n\r\nok"},
      {"a status line of 1 MB",
       "HTTP/1.1 200 " + std::string(1 << 20, 'x') + "\r\nContent-Length: 2\r\n\r\nok"},
      {"a header line of 1 MB", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(1 << 20, 'y') +
                                    "\r\nContent-Length: 2\r\n\r\nok"},
      {"no HTTP at all", "Pong\r\n\r\n"},
  };
  const DiagnosticLogFolder log;
  for (const Case& c : cases) {
    // The log's size before the case, used as the search start, so only a line written for this
    // case can pass.
    const std::size_t logged = log.Text().size();
    RawPeerExchange exchange("States");
    std::optional<RawConnection> connection = exchange.Request();
    ASSERT_TRUE(connection) << c.description;
    connection->Send(c.reply);  // the client may hang up before the end
    EXPECT_EQ(exchange.Reply(), "") << c.description;
    EXPECT_NE(log.Text().find("FireSecClient", logged), std::string::npos) << c.description;
  }
}

TEST(FireSecClientTest, AnEndlessChunkedReplyFailsTheExchangeOnceItPasses64MiB) {
  // 64 MiB is the bound the client must enforce. The chunk header "100000" is 1 MiB in hex,
  // matching kChunk.
  constexpr std::size_t kBound = std::size_t{64} << 20;
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  RawPeerExchange exchange("States");
  std::optional<RawConnection> connection = exchange.Request();
  ASSERT_TRUE(connection);
  ASSERT_TRUE(connection->Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"));
  const std::string chunk = "100000\r\n" + std::string(kChunk, '<') + "\r\n";
  // Streams until the client hangs up; a client that never does gets the end of the body after
  // a quarter more than the bound.
  std::size_t sent = 0;
  bool hungUp = false;
  // This stops at the first failed send, meaning the client hung up, or after 80 MiB (64 + 16) so
  // the test always ends.
  while (!hungUp && sent < kBound + kBound / 4) {
    hungUp = !connection->Send(chunk);
    sent += kChunk;
  }
  // The terminating zero chunk ends the body cleanly when the client kept reading; the test still
  // fails on hungUp being false.
  if (!hungUp)
    connection->Send("0\r\n\r\n");
  const std::optional<std::string> reply = exchange.Reply();
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->empty()) << "a reply of " << reply->size() << " bytes";
  EXPECT_TRUE(hungUp) << "the client read " << sent << " bytes of body";
}

// The system's clock, but a reading the test asks for fails, as anything inside an exchange might.
class FailingClock final : public Clock {
 public:
  // Arms a single failure: the next Now() throws and clears the flag, and every other reading
  // comes from SystemClock.
  void FailNextReading() { failNext_ = true; }

  TimePoint Now() const override {
    if (failNext_.exchange(false))
      throw std::runtime_error("the clock cannot be read");
    return SystemClock().Now();
  }
  logging::LocalDateTime LocalNow() const override { return SystemClock().LocalNow(); }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                 TimePoint deadline, const std::function<bool()>& done) override {
    return SystemClock().WaitUntil(lock, wake, deadline, done);
  }

 private:
  // Atomic and mutable, because Now() is const and may be called from the exchange's thread while
  // the test arms it.
  mutable std::atomic<bool> failNext_{false};
};

TEST(FireSecClientTest, AnExchangeThatThrowsGivesItsTurnBack) {
  ScriptedPeer peer;
  peer.Up();
  FailingClock clock;
  FireSecClient client(clock);
  FireSecClient::ExchangeTicket ticket;
  // The failure is thrown inside the exchange, which must turn it into an empty reply rather than
  // let it escape.
  clock.FailNextReading();
  EXPECT_EQ(client.Exchange(UrlOf(peer), "Ping", ticket), "") << "the failure fails the exchange";
  // The same ticket is reused, so the thrown failure must neither keep the turn held nor mark the
  // ticket aborted.
  auto next =
      std::async(std::launch::async, [&] { return client.Exchange(UrlOf(peer), "Ping", ticket); });
  if (next.wait_for(10s) != std::future_status::ready) {
    client.Abort(ticket);  // ends the wait for a turn that never comes
    FAIL() << "the next exchange never got its turn";
  }
  EXPECT_EQ(next.get(), "Pong");
}

TEST(FireSecClientTest, AbortEndsThePendingExchangeAndFailsLaterOnes) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ScriptedPeer peer([released](const std::string&) {
    released.wait_for(30s);
    return PeerReply{200, "late"};
  });
  peer.Up();
  FireSecClient client;
  FireSecClient::ExchangeTicket ticket;
  auto pending = std::async(std::launch::async,
                            [&] { return client.Exchange(UrlOf(peer), "States", ticket); });
  // Abort only after the peer holds the request, so it cuts an exchange in flight rather than one
  // still waiting for its turn.
  ASSERT_TRUE(Eventually([&] { return peer.RequestCount() == 1; }));
  client.Abort(ticket);
  ASSERT_EQ(pending.wait_for(10s), std::future_status::ready)
      << "the exchange ended while the peer still held its reply";
  EXPECT_EQ(pending.get(), "");
  // A ticket stays aborted: this exchange returns at once without connecting, so the peer still
  // counts one request.
  EXPECT_EQ(client.Exchange(UrlOf(peer), "States", ticket), "");
  EXPECT_EQ(peer.RequestCount(), 1u) << "an aborted ticket sends nothing more";
  // Lets the peer's handler return so the peer can shut down without waiting out its 30 s.
  release.set_value();
}

TEST(FireSecClientTest, ExchangesOfDifferentWorkersNeverOverlapAndAbortOnlyTheirOwn) {
  std::atomic<int> inFlight{0};
  std::atomic<int> mostInFlight{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ScriptedPeer peer([&, released](const std::string& command) {
    // Each handler raises mostInFlight to the highest count it sees. The compare-exchange loop
    // retries until the stored peak is at least `now`, even when handlers race.
    const int now = ++inFlight;
    int most = mostInFlight.load();
    while (now > most && !mostInFlight.compare_exchange_weak(most, now)) {
    }
    // "hold" blocks until the test releases it, and the others sleep 5 ms to widen the window in
    // which an overlap would show.
    if (command == "hold")
      released.wait_for(30s);
    else
      std::this_thread::sleep_for(5ms);
    --inFlight;
    return PeerReply{200, command};
  });
  peer.Up();
  FireSecClient client;
  FireSecClient::ExchangeTicket holding;
  FireSecClient::ExchangeTicket waiting;
  auto held =
      std::async(std::launch::async, [&] { return client.Exchange(UrlOf(peer), "hold", holding); });
  ASSERT_TRUE(Eventually([&] { return peer.RequestCount() == 1; }));
  auto queued = std::async(std::launch::async,
                           [&] { return client.Exchange(UrlOf(peer), "States", waiting); });
  // The waiting ticket has sent nothing after 200 ms, because the holding exchange still owns the
  // turn.
  EXPECT_EQ(queued.wait_for(200ms), std::future_status::timeout)
      << "the second worker waits for its turn";
  client.Abort(waiting);
  ASSERT_EQ(queued.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(queued.get(), "") << "its wait ended by its own abort";
  EXPECT_EQ(held.wait_for(100ms), std::future_status::timeout)
      << "the other worker's exchange goes on";
  release.set_value();
  EXPECT_EQ(held.get(), "hold");

  // Many workers at once: still one exchange at a time.
  FireSecClient::ExchangeTicket tickets[6];
  std::vector<std::future<std::string>> exchanges;
  for (int i = 0; i < 6; ++i) {
    exchanges.push_back(std::async(std::launch::async, [&, i] {
      return client.Exchange(UrlOf(peer), "c" + std::to_string(i), tickets[i]);
    }));
  }
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(exchanges[i].get(), "c" + std::to_string(i));
  EXPECT_EQ(mostInFlight.load(), 1);
}

}  // namespace
}  // namespace pyravex
