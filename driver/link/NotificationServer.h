#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace pyravex {

// One request as the server has read it whole. The views live as long as the handler runs.
struct NotificationRequest {
  std::string_view Method;
  std::string_view Path;  // the target without its query
  std::string_view Body;  // empty for a request without a body
};

// Which local addresses the server listens on.
enum class ListenScope {
  EveryAddress,  // every local IPv4 address
  LoopbackOnly,  // 127.0.0.1 alone: nothing outside this computer reaches it
};

// The HTTP server that receives the FireSec integration client's notifications: kHandlersAtOnce
// I/O threads serve every connection asynchronously, so that clients that are slow, stalled or
// idle cost a socket each and hold nobody else up, and every complete request, whatever its method
// and path, goes to one handler on its connection's I/O thread; the handler's answer is the
// reply's status.
//
// Every bound holds by construction, whatever a client sends (past each, what the client gets):
// - the request head (request line and header lines) is at most kMaxHeadBytes: 431;
// - the body is at most kMaxBodyBytes, declared or chunked: 413;
// - the head must arrive within kHeadDeadline of the connection (or of its first byte, for a
//   later request on a kept-alive connection), and the body within kBodyDeadline after it; a
//   connection that misses either is closed;
// - a kept-alive connection without a new request for kKeepAliveTimeout is closed;
// - at most kMaxConnections connections are open; one more is closed at once;
// - at most kBodiesAtOnce bodies are being received or handled; the next waits for one to finish
//   (its deadline keeps running);
// - at most kHandlersAtOnce requests are in the handler; and after a body of more than
//   kReturnMemoryAfterBytes has been handled, its memory goes back to the system.
// A refused request's remaining bytes are read and dropped for a while (at most kDrainBytes), so
// that the client reads the refusal rather than a reset connection.
//
// A port is taken only when nobody else listens on it (SO_REUSEADDR, never SO_REUSEPORT), so two
// hosts or instances can never share one notification port silently.
//
// Threads: Listen, Stop and the destructor belong to one controlling thread at a time (the
// caller serialises them); the handler runs on the I/O threads, at most kHandlersAtOnce at once.
class NotificationServer {
 public:
  // The status of the reply to `request`: 200 when the notification was taken. Must not throw.
  using Handler = std::function<int(const NotificationRequest& request)>;

  static constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;
  static constexpr std::size_t kMaxHeadBytes = std::size_t{16} << 10;
  static constexpr std::chrono::seconds kHeadDeadline{10};
  static constexpr std::chrono::seconds kBodyDeadline{60};
  static constexpr std::chrono::seconds kKeepAliveTimeout{2};
  static constexpr std::size_t kKeepAliveMaxRequests = 100000;
  static constexpr std::size_t kMaxConnections = 512;
  static constexpr int kBodiesAtOnce = 4;
  static constexpr int kHandlersAtOnce = 2;
  static constexpr std::size_t kReturnMemoryAfterBytes = std::size_t{1} << 20;
  static constexpr std::size_t kDrainBytes = kMaxBodyBytes + kMaxHeadBytes;

  NotificationServer(Handler handler, std::chrono::milliseconds stopWait);
  // Stops, then waits for every handler, however long it takes.
  ~NotificationServer();

  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  // Listens on `port` of the addresses `scope` names; false when it cannot (the port is taken or
  // not allowed). Call only while stopped.
  bool Listen(int port, ListenScope scope = ListenScope::EveryAddress);

  // Stops accepting connections, closes every connection (one in the handler after its reply),
  // and waits at most the stop wait for the handlers under way. Handlers that take longer finish in
  // the background; they are waited for by a later Stop or the destructor. No effect while stopped.
  void Stop();

  bool IsListening() const { return current_ != nullptr; }

 private:
  class Listener;

  // Waits for the retired listeners whose threads have finished and lets them go; with `all`,
  // waits for every one of them.
  void ReapRetired(bool all);

  const Handler handler_;
  const std::chrono::milliseconds stopWait_;
  std::unique_ptr<Listener> current_;
  std::vector<std::unique_ptr<Listener>> retired_;
};

}  // namespace pyravex
