#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "driver/link/Clock.h"
#include "driver/link/CommandExchange.h"

namespace pyravex {

// The one HTTP client through which every command worker of the module posts its commands to the
// FireSec integration client.
//
// Exchanges never overlap: a worker whose turn has not come waits until the exchange under way
// has ended, however that exchange ends (a failure or an exception included). Each worker holds an
// ExchangeTicket; aborting a ticket ends that worker's pending exchange (or its wait for its turn)
// at once and fails every later exchange of it, without touching the exchanges of other workers.
//
// Bounds and time-outs are CommandExchange's: a reply is awaited as long as the peer keeps
// sending, nothing from the peer for a minute fails the exchange, connecting gives up after 3 s,
// and a reply's head and body are bounded. A reply that cannot be read is written to the
// diagnostic log.
//
// Threads: Exchange on workers' threads, Abort on any thread. `mutex_` guards the turn.
class FireSecClient {
 public:
  // What a failed exchange leaves and what a response without body bytes leaves.
  static constexpr std::string_view kFailedReply = "";
  static constexpr std::string_view kNoBodyReply = "CmdID";

  // One worker's right to its exchanges; it must outlive every Exchange and Abort call naming it.
  class ExchangeTicket {
   public:
    bool IsAborted() const { return aborted_; }

   private:
    friend class FireSecClient;
    std::atomic<bool> aborted_{false};
  };

  // Time-outs run on `clock`.
  explicit FireSecClient(Clock& clock = SystemClock()) : clock_(clock) {}
  FireSecClient(const FireSecClient&) = delete;
  FireSecClient& operator=(const FireSecClient&) = delete;

  // Posts `command` as the whole body of a request to the root path of `url` ("http://host:port")
  // and returns the response body. A response without body bytes gives kNoBodyReply; no
  // connection, a reply that cannot be read, a status outside 200-299, an aborted ticket or a URL
  // that names no host give kFailedReply. Never throws.
  std::string Exchange(const std::string& url, std::string_view command, ExchangeTicket& ticket);

  // Ends `ticket`'s pending exchange or wait, and fails its later exchanges.
  void Abort(ExchangeTicket& ticket);

 private:
  class Turn;

  Clock& clock_;
  std::mutex mutex_;
  std::condition_variable turnFree_;
  bool busy_ = false;  // guarded by mutex_: an exchange is under way
};

}  // namespace pyravex
