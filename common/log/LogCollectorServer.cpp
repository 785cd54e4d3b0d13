#include "common/log/LogCollectorServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "common/log/CollectorProtocol.h"
#include "common/log/ExceptionLogger.h"

namespace logging {
namespace {

[[noreturn]] void ThrowSystemError(int code, const std::string& what) {
  throw std::system_error(code, std::generic_category(), what);
}

sockaddr_un SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    ThrowSystemError(ENAMETOOLONG, "log collector socket path too long: " + path);
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool SomeoneListensOn(const sockaddr_un& address) {
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0)
    return false;
  const bool connected =
      ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return connected;
}

// Binds and listens on `path`; a socket file left behind by a collector that is gone is replaced.
int ListenOn(const std::string& path) {
  const sockaddr_un address = SocketAddress(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    ThrowSystemError(errno, "log collector socket");

  auto bindToPath = [&] {
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  };
  bool bound = bindToPath();
  if (!bound && errno == EADDRINUSE && !SomeoneListensOn(address)) {
    ::unlink(path.c_str());
    bound = bindToPath();
  }
  if (!bound || ::listen(fd, SOMAXCONN) != 0) {
    const int error = errno;
    ::close(fd);
    ThrowSystemError(error, "log collector cannot listen on " + path);
  }
  return fd;
}

// One client connection: its socket and the bytes of the message not yet complete.
struct ClientStream {
  int fd = -1;
  std::string pending;

  // Appends received bytes and hands each completed message text to `emit`. Returns false when
  // the stream is malformed, after which the connection is dropped.
  template <typename Emit>
  bool Feed(const char* bytes, size_t count, Emit&& emit) {
    pending.append(bytes, count);
    size_t offset = 0;
    while (pending.size() - offset >= kCollectorHeaderSize) {
      const auto length =
          ParseCollectorHeader(std::string_view(pending).substr(offset, kCollectorHeaderSize));
      if (!length || *length > LogCollectorServer::kMaxMessageLength)
        return false;
      if (pending.size() - offset - kCollectorHeaderSize < *length)
        break;
      emit(pending.substr(offset + kCollectorHeaderSize, *length));
      offset += kCollectorHeaderSize + *length;
    }
    pending.erase(0, offset);
    return true;
  }
};

}  // namespace

LogCollectorServer::LogCollectorServer(std::string socketPath, MessageHandler onMessage)
    : socketPath_(std::move(socketPath)), onMessage_(std::move(onMessage)) {
  listenFd_ = ListenOn(socketPath_);
  struct stat status {};
  if (::stat(socketPath_.c_str(), &status) == 0)
    socketInode_ = status.st_ino;
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
  if (wakeFd_ < 0) {
    const int error = errno;
    ::close(listenFd_);
    ::unlink(socketPath_.c_str());
    ThrowSystemError(error, "log collector wake-up event");
  }
  servingThread_ = std::thread([this] { Serve(); });
}

LogCollectorServer::~LogCollectorServer() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t woken = ::write(wakeFd_, &one, sizeof one);
  servingThread_.join();
  ::close(wakeFd_);
  ::close(listenFd_);
  // Another collector may have replaced the file since; only our own is removed.
  struct stat status {};
  if (::stat(socketPath_.c_str(), &status) == 0 && status.st_ino == socketInode_) {
    ::unlink(socketPath_.c_str());
  }
}

void LogCollectorServer::Serve() {
  std::vector<ClientStream> clients;  // owned by the serving thread only
  std::vector<pollfd> polled;
  char buffer[64 * 1024];

  auto deliver = [this](std::string&& text) {
    try {
      onMessage_(text);
    } catch (...) {
      LogCaughtException();
    }
  };

  for (;;) {
    polled.clear();
    polled.push_back({wakeFd_, POLLIN, 0});
    polled.push_back({listenFd_, POLLIN, 0});
    for (const ClientStream& client : clients)
      polled.push_back({client.fd, POLLIN, 0});

    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (polled[0].revents != 0)
      break;

    // Clients first: the indexes of `polled` follow `clients` as they were before this round.
    std::vector<ClientStream> kept;
    kept.reserve(clients.size());
    for (size_t i = 0; i < clients.size(); ++i) {
      ClientStream& client = clients[i];
      bool open = true;
      if (polled[i + 2].revents != 0) {
        const ssize_t received = ::recv(client.fd, buffer, sizeof buffer, 0);
        if (received > 0) {
          open = client.Feed(buffer, static_cast<size_t>(received), deliver);
        } else if (received == 0 || (errno != EINTR && errno != EAGAIN)) {
          open = false;  // closed by the client, or broken
        }
      }
      if (open) {
        kept.push_back(std::move(client));
      } else {
        ::close(client.fd);
        --connectionCount_;
      }
    }
    clients = std::move(kept);

    if (polled[1].revents != 0) {
      for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
          break;
        clients.push_back(ClientStream{fd, {}});
        ++connectionCount_;
      }
    }
  }

  for (const ClientStream& client : clients)
    ::close(client.fd);
  connectionCount_ = 0;
}

}  // namespace logging
