/*
 * Finds loopback TCP ports by binding to port 0 and reading back the number the system chose.
 * FreePort closes its socket at once, so its port is free only at that moment. HeldPort instead
 * keeps a bound socket that is not listening, which reserves the port. Release and Hold drop and
 * retake it around a server's own binding of the same number.
 */
#include "testing/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pyravex::testkit {

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    throw std::runtime_error("no socket for a free port");
  // Port 0 in the zeroed address asks bind for any free port; getsockname then reads back the
  // chosen one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  // Because of the short-circuit &&, getsockname runs only when bind succeeded.
  const bool found = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  ::close(fd);
  if (!found)
    throw std::runtime_error("no free port on 127.0.0.1");
  return ntohs(address.sin_port);
}

namespace {

// A socket bound to 127.0.0.1:`port` (0: a free one) that others may bind too once it is closed;
// -1 when the port is taken.
int BoundSocket(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    return -1;
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // For port 0 the system picks a port; for a number HeldPort already had, this retakes that same
  // port.
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

HeldPort::HeldPort() : fd_(BoundSocket(0)) {
  sockaddr_in address{};
  socklen_t size = sizeof(address);
  // An fd_ of -1 means BoundSocket failed; otherwise getsockname learns which port the system
  // gave.
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no free port on 127.0.0.1 to hold");
  port_ = ntohs(address.sin_port);
}

HeldPort::~HeldPort() {
  Release();
}

void HeldPort::Release() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

bool HeldPort::Hold() {
  // Hold while already holding keeps the existing socket instead of binding a second one.
  if (fd_ < 0)
    fd_ = BoundSocket(port_);
  return fd_ >= 0;
}

}  // namespace pyravex::testkit
