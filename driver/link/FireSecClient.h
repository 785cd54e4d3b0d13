#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace httplib {
class Client;
}

namespace pyravex {

// The one HTTP client through which every command worker of the module posts its commands to the
// FireSec integration client.
//
// Exchanges never overlap: a worker whose turn has not come waits until the exchange under way
// has ended. Each worker holds an ExchangeTicket; aborting a ticket ends that worker's pending
// exchange (or its wait for its turn) at once and fails every later exchange of it, without
// touching the exchanges of other workers.
//
// Time-outs: a reply is awaited for as long as the peer takes (up to a day), because a slow reply
// is still a reply; only an aborted ticket ends the wait early. Connecting is bounded by
// kConnectTimeout, so that a worker asked to stop while it connects to an unreachable host has
// ended by the time its stop would force it.
//
// Threads: Exchange on workers' threads, Abort on any thread. `mutex_` guards the turn and the
// pending exchange.
class FireSecClient {
 public:
  // What a failed exchange leaves and what a response without body bytes leaves.
  static constexpr std::string_view kFailedReply = "";
  static constexpr std::string_view kNoBodyReply = "CmdID";
  static constexpr std::string_view kAccept =
      "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
  static constexpr std::chrono::seconds kConnectTimeout{3};
  static constexpr std::chrono::hours kReadTimeout{24};

  // One worker's right to its exchanges; it must outlive every Exchange and Abort call naming it.
  class ExchangeTicket {
   public:
    bool IsAborted() const { return aborted_; }

   private:
    friend class FireSecClient;
    std::atomic<bool> aborted_{false};
  };

  FireSecClient() = default;
  FireSecClient(const FireSecClient&) = delete;
  FireSecClient& operator=(const FireSecClient&) = delete;

  // Posts `command` as the whole body of a request to the root path of `url` ("http://host:port")
  // and returns the response body. A response without body bytes gives kNoBodyReply; no
  // connection, a transport error, a status outside 200-299, an aborted ticket or a URL that
  // names no host give kFailedReply. Never throws.
  std::string Exchange(const std::string& url, std::string_view command, ExchangeTicket& ticket);

  // Ends `ticket`'s pending exchange or wait, and fails its later exchanges. Calling it again
  // repeats the abort, which covers an exchange that was just opening its connection.
  void Abort(ExchangeTicket& ticket);

 private:
  std::string Post(httplib::Client& client, std::string_view command);

  std::mutex mutex_;
  std::condition_variable turnFree_;
  bool busy_ = false;                               // guarded by mutex_
  const ExchangeTicket* pendingTicket_ = nullptr;   // guarded by mutex_
  std::shared_ptr<httplib::Client> pendingClient_;  // guarded by mutex_
};

}  // namespace pyravex
