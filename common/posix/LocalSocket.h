#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/posix/Descriptor.h"

// Both ends of Unix-domain stream sockets that live as files: the log collector's and the host's
// control socket. Each function is safe on any thread; the descriptors belong to their caller.
namespace posix {

// The address of a socket file. A path longer than sun_path holds is reached through the /proc
// link of its folder, which stays open for as long as the address lives.
class LocalAddress {
 public:
  // Throws std::system_error when the path is too long even so, or its folder cannot be opened.
  explicit LocalAddress(const std::filesystem::path& path);

  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t Size() const { return sizeof(address_); }

 private:
  sockaddr_un address_{};
  Descriptor folder_;
};

// Lets each send and each receive on `fd` block at most `timeout`.
void SetTimeouts(int fd, std::chrono::milliseconds timeout);

// A stream socket connected to the socket file at `path`, or, when it is not open, the errno of
// the failed attempt in `failure`. With `timeout`, the connect (to a server whose backlog is full)
// and every later send and receive block at most that long.
struct LocalConnection {
  Descriptor socket;
  int failure = 0;
};
LocalConnection ConnectLocal(const std::filesystem::path& path,
                             std::optional<std::chrono::milliseconds> timeout = std::nullopt);

// Whether a failed connect means that nobody listens at the path (no file, a file nobody listens
// on, or no socket at all).
bool NobodyListens(int failure);

// Sends every byte; false when the peer went away or a time-out passed first. With `deadline`,
// gives up when it passes (each send then blocks at most until it). Never raises SIGPIPE.
bool SendAll(int fd, std::string_view bytes,
             std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

}  // namespace posix
