#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace pyravex::testkit {

// One TCP connection on loopback that a test drives byte by byte, for peers and clients that
// misbehave in ways no HTTP library would (endless lines, endless bodies, stalls, dribbles). Every
// call is bounded; the destructor closes the connection.
class RawConnection {
 public:
  // Connects to `address`:`port`; nullopt when refused.
  static std::optional<RawConnection> Connect(const std::string& address, int port);

  explicit RawConnection(int fd) : fd_(fd) {}
  RawConnection(RawConnection&& other) noexcept;
  RawConnection& operator=(RawConnection&& other) noexcept;
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection();

  // Sends every byte; false when the other side has closed or reset the connection.
  bool Send(std::string_view bytes);
  // Reads until what was read contains `marker`, the other side closes, or `limit` has passed;
  // what was read.
  std::string ReadUntil(std::string_view marker, std::chrono::milliseconds limit);
  // Whether the other side has closed the connection, looking without waiting and without
  // taking any byte.
  bool ClosedByPeer() const;

 private:
  int fd_ = -1;
};

// A socket listening on 127.0.0.1 at a free port, whose connections a test accepts one by one.
class RawListener {
 public:
  RawListener();
  RawListener(const RawListener&) = delete;
  RawListener& operator=(const RawListener&) = delete;
  ~RawListener();

  int Port() const { return port_; }
  // The next connection, waiting at most `limit`.
  std::optional<RawConnection> Accept(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace pyravex::testkit
