#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "driver/link/Clock.h"

namespace pyravex {

// Where commands go: the host and port of a URL "http://host:port" (port 80 when left out).
struct CommandTarget {
  std::string Host;
  std::string Port;

  // Nullopt for a URL that is not "http://" followed by a host.
  static std::optional<CommandTarget> Parse(std::string_view url);
};

// What one exchange with the FireSec integration client gave.
struct ExchangeOutcome {
  // The reply's status, when a whole reply was read.
  std::optional<int> Status;
  std::string Body;
  // Why there is no whole reply, when the peer was reached but its reply could not be read
  // (oversized, malformed, cut off, stalled); empty when it was not reached or the exchange was
  // aborted, which the caller knows of.
  std::string Failure;
};

// One command posted to the FireSec integration client and its reply read, on the calling thread
// and on a connection of its own (HTTP/1.1, closed after the reply), within bounds that hold
// whatever the peer sends:
// - connecting gives up after kConnectTimeout;
// - the reply's head (status line and header lines) is at most kMaxReplyHeadBytes, its body at
//   most kMaxReplyBytes, declared or chunked;
// - once connected, nothing more from the peer for kStallTimeout fails the exchange; a peer that
//   keeps sending is waited for as long as it takes, because a slow reply is still a reply.
// Time-outs are measured on the link's clock; `aborted` is asked every kPollInterval of real time
// and ends the exchange at once when it holds.
class CommandExchange {
 public:
  static constexpr std::chrono::seconds kConnectTimeout{3};
  static constexpr std::chrono::seconds kStallTimeout{60};
  static constexpr std::size_t kMaxReplyHeadBytes = std::size_t{16} << 10;
  static constexpr std::size_t kMaxReplyBytes = std::size_t{64} << 20;
  static constexpr std::chrono::milliseconds kPollInterval{20};
  static constexpr std::string_view kAccept =
      "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

  CommandExchange(Clock& clock, std::function<bool()> aborted)
      : clock_(clock), aborted_(std::move(aborted)) {}

  // Posts `command` as the whole body of a request to the root path of `target`.
  ExchangeOutcome Run(const CommandTarget& target, std::string_view command);

 private:
  Clock& clock_;
  const std::function<bool()> aborted_;
};

}  // namespace pyravex
