#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "common/posix/LocalSocketServer.h"

// The receiving side of the central log collector: what `velantis-host log-collector` runs.
namespace logging {

// Listens on a Unix-domain stream socket, accepts any number of client connections and splits
// each connection's byte stream into messages by their 8-byte header (CollectorProtocol.h).
//
// Threads: the constructor starts one serving thread, which accepts, reads and calls the handler;
// the destructor stops and joins it. A client that sends a malformed header or an oversized
// length is disconnected; its other messages and the other clients are unaffected.
class LogCollectorServer {
 public:
  // Called on the serving thread with the text of each complete message, in arrival order per
  // connection. Exceptions it throws are logged and dropped.
  using MessageHandler = std::function<void(const std::string& messageText)>;

  // Longest message text accepted; a longer announced length drops the connection.
  static constexpr std::size_t kMaxMessageLength = 16u << 20;

  // Binds `socketPath` (a stale socket file that nobody listens on is replaced) as a socket for
  // this user only (mode 0600) and starts serving. Throws std::system_error when another collector
  // listens there or the socket cannot be bound.
  LogCollectorServer(std::string socketPath, MessageHandler onMessage);

  const std::string& SocketPath() const { return socketPath_; }

  // Client connections open right now.
  std::size_t ConnectionCount() const { return server_.ConnectionCount(); }

 private:
  const std::string socketPath_;
  const MessageHandler onMessage_;
  posix::LocalSocketServer server_;  // last: stops before the handler goes
};

}  // namespace logging
