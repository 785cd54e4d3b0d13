/*
 * Carries one request and one reply over a local stream socket whose path comes from the
 * database's path. The client connects and sends, shuts down its writing side to mark the
 * request's end, then reads until the host closes. The server gives LocalSocketServer a session
 * factory. Each session gathers a request of up to 64 KiB and answers it through the single
 * handler stored in the ControlServer.
 */
#include "host/run/ControlSocket.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "common/posix/LocalSocket.h"

namespace host::run {

namespace {

constexpr std::size_t kMaxRequestBytes = 64 * 1024;
// An import's reply carries its report: a plan or a listing of a large site.
constexpr std::size_t kMaxReplyBytes = 64 * 1024 * 1024;

std::string SystemError(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

enum class ReadOutcome { Complete, TooLarge, Failed };

// Reads until the peer shuts down its sending side.
ReadOutcome ReceiveAll(int fd, std::string& bytes, std::size_t limit) {
  char buffer[4096];
  for (;;) {
    // Retries on EINTR. On a failed read it returns Failed with recv's errno left for the caller.
    // A read that would push the total past limit returns TooLarge before appending, so bytes
    // never exceeds limit.
    const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return ReadOutcome::Failed;
    if (got == 0)
      return ReadOutcome::Complete;
    if (bytes.size() + static_cast<std::size_t>(got) > limit)
      return ReadOutcome::TooLarge;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// One client's request, answered by the handler once the client has sent all of it.
class ControlSession : public posix::LocalSocketServer::Session {
 public:
  explicit ControlSession(const ControlServer::Handler& handler) : handler_(handler) {}

  bool Received(std::string_view bytes) override {
    // Returns false, appending nothing, once the request would pass 64 KiB.
    if (request_.size() + bytes.size() > kMaxRequestBytes)
      return false;  // more than any request holds
    request_ += bytes;
    return true;
  }

  // An empty reply: the client sees the connection close without one.
  std::string Finished() override {
    // A throwing handler yields an empty reply instead of letting the exception leave the session.
    try {
      return handler_(request_);
    } catch (...) {
      return {};
    }
  }

 private:
  // Refers to ControlServer::handler_, which must outlive every session; server_ is declared after
  // it, so the server stops first.
  const ControlServer::Handler& handler_;
  std::string request_;
};

}  // namespace

std::filesystem::path ControlSocketPath(const std::filesystem::path& database) {
  // Made absolute against the current directory before ".sock" is appended: "data/site.db" gives
  // "<current directory>/data/site.db.sock".
  return std::filesystem::absolute(database).concat(".sock");
}

std::string SendControlRequest(const std::filesystem::path& database, std::string_view request,
                               std::chrono::milliseconds timeout) {
  const posix::LocalConnection connection =
      posix::ConnectLocal(ControlSocketPath(database), timeout);
  if (!connection.socket.IsOpen()) {
    if (posix::NobodyListens(connection.failure))
      throw NoHostRunning("no velantis-host is running on " + database.string());
    throw std::runtime_error(
        SystemError("cannot reach the host running on " + database.string(), connection.failure));
  }
  const int fd = connection.socket.Get();
  // Shutting down the writing side is what tells the server that the request is complete.
  if (!posix::SendAll(fd, request) || ::shutdown(fd, SHUT_WR) != 0)
    throw std::runtime_error(SystemError("cannot send the request to the host", errno));
  std::string reply;
  switch (ReceiveAll(fd, reply, kMaxReplyBytes)) {
    case ReadOutcome::Complete:
      return reply;
    case ReadOutcome::TooLarge:
      throw std::runtime_error("the host's reply is too large");
    case ReadOutcome::Failed:
      break;
  }
  // errno still holds recv's error here. EAGAIN or EWOULDBLOCK is reported as the time-out in
  // whole seconds: 5000 ms reads "5 s", 1500 ms "1 s".
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    throw std::runtime_error("the host did not answer within " +
                             std::to_string(timeout.count() / 1000) + " s");
  }
  throw std::runtime_error(SystemError("cannot read the host's reply", errno));
}

bool IsHostRunning(const std::filesystem::path& database) {
  // Any successful connection counts as a running host.
  return posix::ConnectLocal(ControlSocketPath(database)).socket.IsOpen();
}

ControlServer::ControlServer(const std::filesystem::path& database,
                             std::chrono::milliseconds patience)
    : server_(Listen(database, patience)) {}

posix::LocalSocketServer ControlServer::Listen(const std::filesystem::path& database,
                                               std::chrono::milliseconds patience) {
  try {
    // Operator commands are for this user only.
    return posix::LocalSocketServer(
        ControlSocketPath(database),
        {.ownerOnly = true, .patience = patience, .maxConnections = kMaxClients});
  } catch (const posix::SocketInUse&) {
    throw std::runtime_error("another velantis-host is already running on " + database.string());
  }
}

void ControlServer::Serve(Handler handler) {
  handler_ = std::move(handler);
  // Each new connection gets its own session bound to handler_, so handler_ is set before Start.
  server_.Start([this] { return std::make_unique<ControlSession>(handler_); });
}

}  // namespace host::run
