#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/posix/LocalSocketServer.h"

// The control socket of a running host: a Unix-domain stream socket beside the host database
// ("<database>.sock", readable and writable by its owner only), through which other processes
// reach the host that runs on that database. Its presence with a live listener is also how a
// second host on the same database is refused. One exchange per connection: the client writes its
// request and shuts down its sending side; the server answers and closes.
namespace host::run {

std::filesystem::path ControlSocketPath(const std::filesystem::path& database);

// Nobody listens on the database's control socket.
class NoHostRunning : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sends one request to the host running on `database` and returns its reply. Throws NoHostRunning
// when no host listens there, std::runtime_error when the exchange fails or takes longer than
// `timeout`.
std::string SendControlRequest(const std::filesystem::path& database, std::string_view request,
                               std::chrono::milliseconds timeout);

// Whether a host is running on `database` (something answers on its control socket).
bool IsHostRunning(const std::filesystem::path& database);

// The server side. Serves on a thread of its own, one request at a time; a client that does not
// finish its request within a few seconds is dropped.
class ControlServer {
 public:
  using Handler = std::function<std::string(std::string_view request)>;

  // Takes the socket. Throws std::runtime_error when another host is already listening on it
  // (a socket file left by a host that died is replaced) or the socket cannot be made.
  explicit ControlServer(const std::filesystem::path& database);
  // Stop(), then removes the socket file.
  ~ControlServer() = default;
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Starts serving: `handler` answers each request, on the server's thread. Once only.
  void Serve(Handler handler);

  // Stops accepting and waits for the request being handled, if any, to be answered. The caller
  // must not be what that handler waits for. Idempotent.
  void Stop() { server_.Stop(); }

 private:
  static posix::LocalSocketServer Listen(const std::filesystem::path& database);

  Handler handler_;
  posix::LocalSocketServer server_;  // last: stops before the handler goes
};

}  // namespace host::run
