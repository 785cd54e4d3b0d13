#include "common/log/OutLog.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/log/CollectorProtocol.h"
#include "common/log/DateTimeText.h"

namespace logging {
namespace {

constexpr int kConnectAttempts = 5;
// A connect to a collector whose backlog is full waits this long before the attempt fails.
constexpr timeval kConnectWait{0, 50'000};
// A collector that stops reading holds a writer at most this long per message.
constexpr timeval kSendWait{1, 0};

// One thread's connection to the collector. Owned by that thread (thread_local below); the
// destructor, run when the thread ends, closes the socket.
class CollectorConnection {
 public:
  CollectorConnection() = default;
  ~CollectorConnection() { Close(); }
  CollectorConnection(const CollectorConnection&) = delete;
  CollectorConnection& operator=(const CollectorConnection&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  bool Open() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = CollectorSocketPath();
    if (path.size() >= sizeof address.sun_path)
      return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0)
        return false;
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kConnectWait, sizeof kConnectWait);
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kSendWait, sizeof kSendWait);
        fd_ = fd;
        return true;
      }
      ::close(fd);
    }
    return false;
  }

  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR)
        continue;
      if (sent <= 0)
        return false;
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

  void Close() {
    if (fd_ < 0)
      return;
    ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

CollectorConnection& ThreadConnection() {
  thread_local CollectorConnection connection;
  return connection;
}

}  // namespace

void OutLog(const std::string& source, const std::string& text, std::int32_t level) noexcept {
  try {
    const std::string frame = FrameCollectorMessage(CollectorMessageText(
        source, level, static_cast<long>(::getpid()), LongTimeText(LocalDateTime::Now()), text));

    CollectorConnection& connection = ThreadConnection();
    const bool reused = connection.IsOpen();
    if (!reused && !connection.Open())
      return;
    if (connection.Send(frame))
      return;
    connection.Close();
    // A kept connection fails once the collector has restarted; a fresh one still delivers.
    if (reused && connection.Open() && !connection.Send(frame))
      connection.Close();
  } catch (...) {
    // The collector is a diagnostic aid: its failures never reach the caller.
  }
}

}  // namespace logging
