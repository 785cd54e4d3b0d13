#include "common/log/OutLog.h"

#include <unistd.h>

#include <chrono>
#include <string_view>

#include "common/log/CollectorProtocol.h"
#include "common/log/DateTimeText.h"
#include "common/posix/LocalSocket.h"

namespace logging {
namespace {

constexpr int kConnectAttempts = 5;
// A connect to a collector whose backlog is full waits this long before the attempt fails.
constexpr std::chrono::milliseconds kConnectWait{50};
// A collector that stops reading holds a writer at most this long per message.
constexpr std::chrono::milliseconds kSendWait{1000};

// One thread's connection to the collector. Owned by that thread (thread_local below); the
// socket closes when the thread ends.
class CollectorConnection {
 public:
  bool IsOpen() const { return socket_.IsOpen(); }

  bool Open() {
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
      posix::LocalConnection connection = posix::ConnectLocal(CollectorSocketPath(), kConnectWait);
      if (connection.socket.IsOpen()) {
        posix::SetTimeouts(connection.socket.Get(), kSendWait);
        socket_ = std::move(connection.socket);
        return true;
      }
    }
    return false;
  }

  bool Send(std::string_view bytes) { return posix::SendAll(socket_.Get(), bytes); }

  void Close() { socket_.Reset(); }

 private:
  posix::Descriptor socket_;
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
