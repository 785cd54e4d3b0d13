#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace httplib {
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace pyravex {

// The HTTP server that receives the FireSec integration client's notifications:
// listens on every local IPv4 address, serves each connection on a thread of its pool and hands
// every request, whatever its method and path, to one handler that reads the body itself.
//
// A port is taken only when nobody else listens on it (SO_REUSEADDR, never SO_REUSEPORT), so two
// hosts or instances can never share one notification port silently. Idle keep-alive connections
// are closed after kKeepAliveTimeout so that stopping does not wait for them.
//
// Threads: Listen, Stop and the destructor belong to one controlling thread at a time (the
// caller serialises them); the handler runs on connection threads.
class NotificationServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&,
                                     const httplib::ContentReader&)>;

  // A notification body larger than this is refused with status 413 without being kept.
  static constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;
  static constexpr std::chrono::seconds kKeepAliveTimeout{2};
  static constexpr std::size_t kKeepAliveMaxRequests = 100000;

  NotificationServer(Handler handler, std::chrono::milliseconds stopWait);
  // Stops, then waits for every connection thread, however long they take.
  ~NotificationServer();

  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  // Listens on `port` of every local address; false when it cannot (the port is taken or not
  // allowed). Call only while stopped.
  bool Listen(int port);

  // Stops accepting connections and waits at most the stop wait for the connection threads to
  // finish their requests. Threads that take longer finish in the background; they are waited for
  // by a later Stop or the destructor. No effect while stopped.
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
