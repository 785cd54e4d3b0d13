#include "testing/RawSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

#include "common/posix/LocalSocket.h"

namespace pyravex::testkit {
namespace {

sockaddr_in Address(const std::string& address, int port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_port = htons(static_cast<uint16_t>(port));
  // inet_pton returns 1 only for dotted IPv4 text, so a host name such as "localhost" throws here
  // instead of being resolved.
  if (::inet_pton(AF_INET, address.c_str(), &result.sin_addr) != 1)
    throw std::invalid_argument("not an IPv4 address: " + address);
  return result;
}

// Whether `fd` has something to read (or has been closed) within `limit`.
bool Readable(int fd, std::chrono::milliseconds limit) {
  pollfd entry{fd, POLLIN, 0};
  // POLLIN is also reported at end of stream, so a closed peer counts as readable; a timeout or a
  // poll error gives false.
  return ::poll(&entry, 1, static_cast<int>(limit.count())) > 0;
}

}  // namespace

std::optional<RawConnection> RawConnection::Connect(const std::string& address, int port) {
  const sockaddr_in target = Address(address, port);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    throw std::runtime_error("no socket for a raw connection");
  // A refused or unreachable target returns nullopt, while a failure to create the socket throws.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return RawConnection(fd);
}

// Moving leaves other holding -1, so only one object closes the descriptor.
RawConnection::RawConnection(RawConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept {
  // Swapping hands this object's old descriptor to other, whose destructor closes it.
  std::swap(fd_, other.fd_);
  return *this;
}

RawConnection::~RawConnection() {
  if (fd_ >= 0)
    ::close(fd_);
}

bool RawConnection::Send(std::string_view bytes) {
  return posix::SendAll(fd_, bytes);
}

std::string RawConnection::ReadUntil(std::string_view marker, std::chrono::milliseconds limit) {
  // The deadline is computed once, so the limit covers the whole read rather than each recv.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string read;
  char buffer[4096];
  // The marker is searched in everything read so far, so it is found even when split across two
  // recv calls; bytes after it are returned as well.
  while (read.find(marker) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // left is recomputed on every pass. At zero or below, or when poll times out, the bytes read
    // so far are returned without the marker.
    if (left.count() <= 0 || !Readable(fd_, left))
      break;
    const ssize_t received = ::recv(fd_, buffer, sizeof buffer, 0);
    // A result of 0 means the peer closed and -1 a receive error; both end the loop with what was
    // read.
    if (received <= 0)
      break;
    read.append(buffer, static_cast<std::size_t>(received));
  }
  return read;
}

bool RawConnection::ClosedByPeer() const {
  if (!Readable(fd_, std::chrono::milliseconds(0)))
    return false;
  char byte;
  // MSG_PEEK leaves a waiting byte in place, and a byte waiting means the connection is still
  // open. A result of 0 (end of stream) or -1 (reset) reads as closed.
  return ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

RawListener::RawListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in address = Address("127.0.0.1", 0);
  socklen_t size = sizeof address;
  // Each step runs only if the one before succeeded; a failure at any step closes the socket if it
  // was opened and throws.
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd_, 16) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (fd_ >= 0)
      ::close(fd_);
    throw std::runtime_error("no raw listener on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
}

RawListener::~RawListener() {
  ::close(fd_);
}

std::optional<RawConnection> RawListener::Accept(std::chrono::milliseconds limit) {
  // The listening socket polls readable once a connection is queued, so accept returns without
  // waiting after a positive poll.
  if (!Readable(fd_, limit))
    return std::nullopt;
  const int connection = ::accept(fd_, nullptr, nullptr);
  if (connection < 0)
    return std::nullopt;
  return RawConnection(connection);
}

}  // namespace pyravex::testkit
