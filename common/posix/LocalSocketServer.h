#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "common/posix/Descriptor.h"

namespace posix {

// Somebody already listens on the socket file a server was to take.
class SocketInUse : public std::system_error {
 public:
  explicit SocketInUse(const std::filesystem::path& path)
      : std::system_error(EADDRINUSE, std::generic_category(),
                          "somebody already listens on " + path.string()) {}
};

// A server on a Unix-domain stream socket that lives as a file: the log collector and the host's
// control socket. It takes the file (replacing a socket file left by a server that died, never
// anything else), accepts clients up to a bound and hands each connection's bytes to a session of
// the caller's, in arrival order per connection.
//
// Threads: Start starts one serving thread, which accepts, reads and hands the bytes to the
// sessions, one call at a time. Once a client has sent all it had to say, its session's Finished
// and its reply run on a thread of that client's own, so that a slow answer or a client slow to
// read it holds up nobody else. Stop (and the destructor) ends the serving thread and joins every
// one. Whatever a session throws ends only its own connection.
class LocalSocketServer {
 public:
  // One client connection's conversation: made and given the bytes on the serving thread, then
  // finished and destroyed on the client's own thread.
  class Session {
   public:
    virtual ~Session() = default;
    // Bytes arrived; false ends the connection.
    virtual bool Received(std::string_view bytes) = 0;
    // The client has shut down its sending side: the reply to send before the connection closes
    // (none when empty).
    virtual std::string Finished() = 0;
  };
  using SessionFactory = std::function<std::unique_ptr<Session>()>;

  struct Options {
    // The socket file is for this user only (mode 0600).
    bool ownerOnly = false;
    // A connection that has not finished within this long is dropped, and a reply that has not
    // gone out within this long is given up; without it, connections stay open for as long as
    // their clients like.
    std::optional<std::chrono::milliseconds> patience;
    // The most connections open at once, being read or answered; one more is closed at once.
    std::size_t maxConnections = kDefaultMaxConnections;
  };
  static constexpr std::size_t kDefaultMaxConnections = 64;

  // Takes the socket file and listens. Throws SocketInUse when somebody listens there, and
  // std::system_error when the file is something else than a socket or the socket cannot be made.
  LocalSocketServer(std::filesystem::path path, Options options);
  // Stop(), then removes the socket file when it is still the one this server made.
  ~LocalSocketServer();
  LocalSocketServer(const LocalSocketServer&) = delete;
  LocalSocketServer& operator=(const LocalSocketServer&) = delete;

  // Starts serving; each accepted connection gets a session from `newSession`. Once only.
  void Start(SessionFactory newSession);
  // Stops accepting and reading, then waits for the replies under way; the caller must not be
  // what their sessions wait for. Idempotent.
  void Stop();

  const std::filesystem::path& Path() const { return path_; }
  // Client connections open right now.
  std::size_t ConnectionCount() const { return connectionCount_.load(); }

 private:
  void Serve();

  const std::filesystem::path path_;
  const Options options_;
  Descriptor listener_;
  Descriptor wake_;  // an eventfd that Stop signals
  ino_t socketInode_ = 0;
  SessionFactory newSession_;
  std::atomic<std::size_t> connectionCount_{0};
  std::thread thread_;
};

}  // namespace posix
