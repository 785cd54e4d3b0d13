#include "driver/link/FireSecClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "testing/Eventually.h"
#include "testing/FreePort.h"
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
  EXPECT_EQ(client.Exchange("", "Ping", ticket), "") << "settings never read";
}

// The client's default read time-out (5 s) would make this a failure.
TEST(FireSecClientTest, ASlowReplyIsStillAReply) {
  ScriptedPeer peer([](const std::string&) {
    std::this_thread::sleep_for(6s);
    return PeerReply{200, "late"};
  });
  peer.Up();
  FireSecClient client;
  FireSecClient::ExchangeTicket ticket;
  EXPECT_EQ(client.Exchange(UrlOf(peer), "States", ticket), "late");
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
  ASSERT_TRUE(Eventually([&] { return peer.RequestCount() == 1; }));
  client.Abort(ticket);
  ASSERT_EQ(pending.wait_for(10s), std::future_status::ready)
      << "the exchange ended while the peer still held its reply";
  EXPECT_EQ(pending.get(), "");
  EXPECT_EQ(client.Exchange(UrlOf(peer), "States", ticket), "");
  EXPECT_EQ(peer.RequestCount(), 1u) << "an aborted ticket sends nothing more";
  release.set_value();
}

TEST(FireSecClientTest, ExchangesOfDifferentWorkersNeverOverlapAndAbortOnlyTheirOwn) {
  std::atomic<int> inFlight{0};
  std::atomic<int> mostInFlight{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ScriptedPeer peer([&, released](const std::string& command) {
    const int now = ++inFlight;
    int most = mostInFlight.load();
    while (now > most && !mostInFlight.compare_exchange_weak(most, now)) {
    }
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
