#include "common/log/LogCollectorServer.h"

#include <string_view>

#include "common/log/CollectorProtocol.h"
#include "common/log/ExceptionLogger.h"

namespace logging {
namespace {

// One client connection: the bytes of the message not yet complete, split into messages as they
// arrive. Lives on the serving thread.
class CollectorSession : public posix::LocalSocketServer::Session {
 public:
  explicit CollectorSession(const LogCollectorServer::MessageHandler& onMessage)
      : onMessage_(onMessage) {}

  // Hands each completed message text to the handler; false when the stream is malformed.
  bool Received(std::string_view bytes) override {
    pending_.append(bytes);
    std::size_t offset = 0;
    while (pending_.size() - offset >= kCollectorHeaderSize) {
      const auto length =
          ParseCollectorHeader(std::string_view(pending_).substr(offset, kCollectorHeaderSize));
      if (!length || *length > LogCollectorServer::kMaxMessageLength)
        return false;
      if (pending_.size() - offset - kCollectorHeaderSize < *length)
        break;
      Deliver(pending_.substr(offset + kCollectorHeaderSize, *length));
      offset += kCollectorHeaderSize + *length;
    }
    pending_.erase(0, offset);
    return true;
  }

  // The collector never answers.
  std::string Finished() override { return {}; }

 private:
  void Deliver(const std::string& text) {
    try {
      onMessage_(text);
    } catch (...) {
      LogCaughtException();
    }
  }

  const LogCollectorServer::MessageHandler& onMessage_;
  std::string pending_;
};

// Other users may neither send to the collector nor read what it is sent.
posix::LocalSocketServer::Options OwnerOnly() {
  posix::LocalSocketServer::Options options;
  options.ownerOnly = true;
  return options;
}

}  // namespace

LogCollectorServer::LogCollectorServer(std::string socketPath, MessageHandler onMessage)
    : socketPath_(std::move(socketPath)),
      onMessage_(std::move(onMessage)),
      server_(socketPath_, OwnerOnly()) {
  server_.Start([this] { return std::make_unique<CollectorSession>(onMessage_); });
}

}  // namespace logging
