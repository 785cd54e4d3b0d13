/*
 * Builds socket-file addresses, connects stream sockets to them and sends with time limits.
 * LocalAddress keeps a folder descriptor open when a long path must be reached through /proc.
 * ConnectLocal and SendAll both bound their blocking through SetTimeouts.
 */
#include "common/posix/LocalSocket.h"

#include <fcntl.h>
#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace posix {

LocalAddress::LocalAddress(const std::filesystem::path& path) {
  std::string text = path.string();
  // The comparison is >= because sun_path must also hold the terminating null.
  if (text.size() >= sizeof(address_.sun_path)) {
    folder_.Reset(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_.IsOpen())
      throw std::system_error(errno, std::generic_category(),
                              "cannot open the folder of " + path.string());
    // The path resolves through the open folder descriptor, so folder_ must outlive every use of
    // the address.
    text = "/proc/self/fd/" + std::to_string(folder_.Get()) + "/" + path.filename().string();
    if (text.size() >= sizeof(address_.sun_path))
      throw std::system_error(ENAMETOOLONG, std::generic_category(),
                              "the file name of " + path.string() + " is too long for a socket");
  }
  address_.sun_family = AF_UNIX;
  // The copy includes the null; the length checks above keep it inside sun_path.
  std::memcpy(address_.sun_path, text.c_str(), text.size() + 1);
}

void SetTimeouts(int fd, std::chrono::milliseconds timeout) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  // For example, a timeout of 1500 ms becomes 1 second plus 500000 microseconds.
  const timeval value{static_cast<time_t>(seconds.count()),
                      static_cast<suseconds_t>((timeout - seconds).count() * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value));
}

LocalConnection ConnectLocal(const std::filesystem::path& path,
                             std::optional<std::chrono::milliseconds> timeout) {
  const LocalAddress address(path);
  LocalConnection connection;
  connection.socket.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!connection.socket.IsOpen()) {
    connection.failure = errno;
    return connection;
  }
  if (timeout)
    SetTimeouts(connection.socket.Get(), *timeout);
  // On failure the socket is closed and only the errno remains, for NobodyListens to read.
  if (::connect(connection.socket.Get(), address.Get(), address.Size()) != 0) {
    connection.failure = errno;
    connection.socket.Reset();
  }
  return connection;
}

bool NobodyListens(int failure) {
  // ENOENT means no file, ECONNREFUSED means a socket file nobody listens on, and ENOTSOCK means a
  // file that is not a socket.
  return failure == ENOENT || failure == ECONNREFUSED || failure == ENOTSOCK;
}

bool SendAll(int fd, std::string_view bytes,
             std::optional<std::chrono::steady_clock::time_point> deadline) {
  while (!bytes.empty()) {
    if (deadline) {
      // The remaining time is rounded down to whole milliseconds and recomputed before each send,
      // so under 1 ms left counts as expired.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      if (left <= std::chrono::milliseconds::zero())
        return false;
      SetTimeouts(fd, left);
    }
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
      continue;
    // A timed-out send returns -1 and ends the loop. A zero return is also treated as failure so
    // that the loop cannot spin.
    if (sent <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace posix
