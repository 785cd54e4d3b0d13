#include "host/run/ControlSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace host::run {

namespace {

constexpr std::size_t kMaxMessageBytes = 64 * 1024;
constexpr std::chrono::seconds kClientPatience{5};

std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The address of a socket file. A path longer than sun_path holds is reached through the /proc
// link of its folder, opened for as long as the address lives.
class UnixAddress {
 public:
  explicit UnixAddress(const std::filesystem::path& path) {
    std::string text = path.string();
    if (text.size() >= sizeof(address_.sun_path)) {
      folder_ = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folder_ < 0)
        throw std::runtime_error(SystemError("cannot open the folder of " + path.string()));
      text = "/proc/self/fd/" + std::to_string(folder_) + "/" + path.filename().string();
      if (text.size() >= sizeof(address_.sun_path))
        throw std::runtime_error("the file name of " + path.string() + " is too long for a socket");
    }
    address_.sun_family = AF_UNIX;
    std::memcpy(address_.sun_path, text.c_str(), text.size() + 1);
  }
  UnixAddress(const UnixAddress&) = delete;
  UnixAddress& operator=(const UnixAddress&) = delete;
  ~UnixAddress() {
    if (folder_ >= 0)
      ::close(folder_);
  }

  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t Size() const { return sizeof(address_); }

 private:
  sockaddr_un address_{};
  int folder_ = -1;
};

void SetTimeouts(int fd, std::chrono::milliseconds timeout) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const timeval value{static_cast<time_t>(seconds.count()),
                      static_cast<suseconds_t>((timeout - seconds).count() * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value));
}

// False when the peer went away or the time-out passed first.
bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

enum class ReadOutcome { Complete, TooLarge, Failed };

// Reads until the peer shuts down its sending side.
ReadOutcome ReceiveAll(int fd, std::string& bytes) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return ReadOutcome::Failed;
    if (got == 0)
      return ReadOutcome::Complete;
    if (bytes.size() + static_cast<std::size_t>(got) > kMaxMessageBytes)
      return ReadOutcome::TooLarge;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// A socket connected to `path`; -1 with the reason in `failure` when it cannot connect.
int Connect(const std::filesystem::path& path, int& failure) {
  Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0)
    throw std::runtime_error(SystemError("cannot make a socket"));
  const UnixAddress address(path);
  if (::connect(fd.Get(), address.Get(), address.Size()) != 0) {
    failure = errno;
    return -1;
  }
  return fd.Release();
}

bool NobodyListens(int failure) {
  return failure == ENOENT || failure == ECONNREFUSED || failure == ENOTSOCK;
}

}  // namespace

std::filesystem::path ControlSocketPath(const std::filesystem::path& database) {
  return std::filesystem::absolute(database).concat(".sock");
}

std::string SendControlRequest(const std::filesystem::path& database, std::string_view request,
                               std::chrono::milliseconds timeout) {
  const auto path = ControlSocketPath(database);
  int failure = 0;
  Descriptor fd(Connect(path, failure));
  if (fd.Get() < 0) {
    if (NobodyListens(failure))
      throw NoHostRunning("no velantis-host is running on " + database.string());
    errno = failure;
    throw std::runtime_error(SystemError("cannot reach the host running on " + database.string()));
  }
  SetTimeouts(fd.Get(), timeout);
  if (!SendAll(fd.Get(), request) || ::shutdown(fd.Get(), SHUT_WR) != 0)
    throw std::runtime_error(SystemError("cannot send the request to the host"));
  std::string reply;
  switch (ReceiveAll(fd.Get(), reply)) {
    case ReadOutcome::Complete:
      return reply;
    case ReadOutcome::TooLarge:
      throw std::runtime_error("the host's reply is too large");
    case ReadOutcome::Failed:
      break;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    throw std::runtime_error("the host did not answer within " +
                             std::to_string(timeout.count() / 1000) + " s");
  }
  throw std::runtime_error(SystemError("cannot read the host's reply"));
}

bool IsHostRunning(const std::filesystem::path& database) {
  int failure = 0;
  const int fd = Connect(ControlSocketPath(database), failure);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

ControlServer::ControlServer(const std::filesystem::path& database)
    : path_(ControlSocketPath(database)) {
  int failure = 0;
  if (const int other = Connect(path_, failure); other >= 0) {
    ::close(other);
    throw std::runtime_error("another velantis-host is already running on " + database.string());
  }
  struct stat file {};
  if (failure == ECONNREFUSED && ::lstat(path_.c_str(), &file) == 0 && S_ISSOCK(file.st_mode)) {
    // Left by a host that died: nobody answers there any more.
    ::unlink(path_.c_str());
  } else if (failure != ENOENT) {
    errno = failure;
    throw std::runtime_error(SystemError("cannot use the control socket " + path_.string()));
  }

  Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.Get() < 0)
    throw std::runtime_error(SystemError("cannot make a socket"));
  // The socket file takes the socket's mode: operator commands are for this user only.
  ::fchmod(listener.Get(), S_IRUSR | S_IWUSR);
  const UnixAddress address(path_);
  if (::bind(listener.Get(), address.Get(), address.Size()) != 0) {
    if (errno == EADDRINUSE)
      throw std::runtime_error("another velantis-host is already running on " + database.string());
    throw std::runtime_error(SystemError("cannot make the control socket " + path_.string()));
  }
  if (::listen(listener.Get(), 8) != 0) {
    const std::string why = SystemError("cannot listen on the control socket " + path_.string());
    ::unlink(path_.c_str());
    throw std::runtime_error(why);
  }
  wake_ = ::eventfd(0, EFD_CLOEXEC);
  if (wake_ < 0) {
    const std::string why = SystemError("cannot make an eventfd");
    ::unlink(path_.c_str());
    throw std::runtime_error(why);
  }
  listener_ = listener.Release();
}

ControlServer::~ControlServer() {
  Stop();
  ::unlink(path_.c_str());
  ::close(listener_);
  ::close(wake_);
}

void ControlServer::Serve(Handler handler) {
  handler_ = std::move(handler);
  thread_ = std::thread([this] { Run(); });
}

void ControlServer::Stop() {
  if (!thread_.joinable())
    return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof(one));
  thread_.join();
}

void ControlServer::Run() {
  pollfd watched[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
  for (;;) {
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    if (watched[1].revents != 0)
      return;
    if ((watched[0].revents & POLLIN) == 0)
      continue;
    Descriptor connection(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.Get() >= 0)
      Answer(connection.Get());
  }
}

void ControlServer::Answer(int connection) {
  SetTimeouts(connection, kClientPatience);
  std::string request;
  if (ReceiveAll(connection, request) != ReadOutcome::Complete)
    return;  // the client gave up, or sent more than any request holds
  std::string reply;
  try {
    reply = handler_(request);
  } catch (...) {
    return;  // the client sees the connection close without a reply
  }
  SendAll(connection, reply);
}

}  // namespace host::run
