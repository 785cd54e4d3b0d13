#pragma once

#include <chrono>
#include <cstddef>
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

// The server side. Reads every client's request at the same time and answers each on a thread of
// its own, so that neither a client slow to send or to read nor a slow answer holds up another.
// A client that has not sent its whole request within the patience is dropped, and so is a reply
// the client has not taken within it; past kMaxClients connections at once, a new one is closed
// without an answer.
class ControlServer {
 public:
  using Handler = std::function<std::string(std::string_view request)>;

  static constexpr std::chrono::milliseconds kPatience{5000};
  static constexpr std::size_t kMaxClients = 16;

  // Takes the socket. Throws std::runtime_error when another host is already listening on it
  // (a socket file left by a host that died is replaced) or the socket cannot be made.
  explicit ControlServer(const std::filesystem::path& database,
                         std::chrono::milliseconds patience = kPatience);
  // Stop(), then removes the socket file.
  ~ControlServer() = default;
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Starts serving: `handler` answers each request, on the requesting client's thread; several
  // may run at once. Once only.
  void Serve(Handler handler);

  // Stops accepting and waits for the requests being handled to be answered. The caller must not
  // be what those handlers wait for. Idempotent.
  void Stop() { server_.Stop(); }

 private:
  static posix::LocalSocketServer Listen(const std::filesystem::path& database,
                                         std::chrono::milliseconds patience);

  Handler handler_;
  posix::LocalSocketServer server_;  // last: stops before the handler goes
};

}  // namespace host::run
