#include "common/posix/LocalSocketServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "common/posix/LocalSocket.h"

namespace posix {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void ThrowSystemError(int code, const std::string& what) {
  throw std::system_error(code, std::generic_category(), what);
}

// Makes way for a new socket at `path`: refuses a path somebody listens on, removes a socket file
// nobody listens on any more, and leaves every other kind of file alone (bind then fails).
void ClaimPath(const std::filesystem::path& path) {
  const LocalConnection probe = ConnectLocal(path);
  if (probe.socket.IsOpen())
    throw SocketInUse(path);
  struct stat file {};
  if (probe.failure == ECONNREFUSED && ::lstat(path.c_str(), &file) == 0 &&
      S_ISSOCK(file.st_mode)) {
    ::unlink(path.c_str());
  } else if (probe.failure != ENOENT) {
    ThrowSystemError(probe.failure, "cannot use the socket " + path.string());
  }
}

struct Client {
  Descriptor socket;
  std::unique_ptr<LocalSocketServer::Session> session;
  Clock::time_point deadline;
};

// A client that has sent all it had to say, answered on a thread of its own.
class Answer {
 public:
  Answer(Client client, std::optional<std::chrono::milliseconds> patience,
         std::atomic<std::size_t>& connectionCount)
      : thread_([this, client = std::move(client), patience, &connectionCount]() mutable {
          Run(client, patience);
          client = {};
          --connectionCount;
          done_ = true;
        }) {}
  ~Answer() { thread_.join(); }
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;

  bool Done() const { return done_; }

 private:
  // A reply goes out in blocking mode, within the server's patience when it has one.
  static void Run(Client& client, std::optional<std::chrono::milliseconds> patience) {
    try {
      const std::string reply = client.session->Finished();
      if (reply.empty())
        return;
      const int fd = client.socket.Get();
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      std::optional<Clock::time_point> deadline;
      if (patience)
        deadline = Clock::now() + *patience;
      SendAll(fd, reply, deadline);
    } catch (...) {
      // The session's failure ends its connection only.
    }
  }

  std::atomic<bool> done_{false};
  std::thread thread_;  // last: it uses done_
};

}  // namespace

LocalSocketServer::LocalSocketServer(std::filesystem::path path, Options options)
    : path_(std::move(path)), options_(options) {
  ClaimPath(path_);
  const LocalAddress address(path_);
  listener_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener_.IsOpen())
    ThrowSystemError(errno, "cannot make a socket for " + path_.string());
  // The socket file takes the socket's mode.
  if (options_.ownerOnly)
    ::fchmod(listener_.Get(), S_IRUSR | S_IWUSR);
  if (::bind(listener_.Get(), address.Get(), address.Size()) != 0) {
    if (errno == EADDRINUSE)
      throw SocketInUse(path_);  // another server took it after the probe
    ThrowSystemError(errno, "cannot make the socket " + path_.string());
  }
  struct stat file {};
  if (::stat(path_.c_str(), &file) == 0)
    socketInode_ = file.st_ino;
  wake_.Reset(::eventfd(0, EFD_CLOEXEC));
  if (::listen(listener_.Get(), SOMAXCONN) != 0 || !wake_.IsOpen()) {
    const int error = errno;
    ::unlink(path_.c_str());
    ThrowSystemError(error, "cannot listen on " + path_.string());
  }
}

LocalSocketServer::~LocalSocketServer() {
  Stop();
  // Another server may have replaced the file since; only our own is removed.
  struct stat file {};
  if (::stat(path_.c_str(), &file) == 0 && file.st_ino == socketInode_)
    ::unlink(path_.c_str());
}

void LocalSocketServer::Start(SessionFactory newSession) {
  newSession_ = std::move(newSession);
  thread_ = std::thread([this] { Serve(); });
}

void LocalSocketServer::Stop() {
  if (!thread_.joinable())
    return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof(one));
  thread_.join();
}

void LocalSocketServer::Serve() {
  std::vector<Client> clients;  // owned by the serving thread only
  std::vector<std::unique_ptr<Answer>> answers;
  std::vector<pollfd> polled;
  std::vector<char> buffer(64 * 1024);

  for (;;) {
    polled.clear();
    polled.push_back({wake_.Get(), POLLIN, 0});
    polled.push_back({listener_.Get(), POLLIN, 0});
    for (const Client& client : clients)
      polled.push_back({client.socket.Get(), POLLIN, 0});
    int timeout = -1;
    if (options_.patience && !clients.empty()) {
      const auto first = std::min_element(
          clients.begin(), clients.end(),
          [](const Client& a, const Client& b) { return a.deadline < b.deadline; });
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(first->deadline - Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count() + 1, 0));
    }

    if (::poll(polled.data(), polled.size(), timeout) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (polled[0].revents != 0)
      break;

    // Clients first: the indexes of `polled` follow `clients` as they were before this round.
    const auto now = Clock::now();
    std::vector<Client> kept;
    kept.reserve(clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i) {
      Client& client = clients[i];
      bool open = true;
      try {
        if (polled[i + 2].revents != 0) {
          const ssize_t received = ::recv(client.socket.Get(), buffer.data(), buffer.size(), 0);
          if (received > 0) {
            open = client.session->Received(
                std::string_view(buffer.data(), static_cast<std::size_t>(received)));
          } else if (received == 0) {
            answers.push_back(
                std::make_unique<Answer>(std::move(client), options_.patience, connectionCount_));
            continue;  // counted as open until answered
          } else if (errno != EINTR && errno != EAGAIN) {
            open = false;  // broken
          }
        }
      } catch (...) {
        open = false;  // the session's failure ends its connection only
      }
      if (open && options_.patience && now >= client.deadline)
        open = false;
      if (open) {
        kept.push_back(std::move(client));
      } else {
        --connectionCount_;
      }
    }
    clients = std::move(kept);

    std::erase_if(answers, [](const std::unique_ptr<Answer>& answer) { return answer->Done(); });

    if (polled[1].revents != 0) {
      for (;;) {
        Descriptor socket(
            ::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket.IsOpen())
          break;
        if (clients.size() + answers.size() >= options_.maxConnections)
          continue;  // closed at once: the client sees no answer
        try {
          clients.push_back(
              {std::move(socket), newSession_(),
               Clock::now() + options_.patience.value_or(std::chrono::milliseconds::zero())});
          ++connectionCount_;
        } catch (...) {
          // No session for this client: its connection closes.
        }
      }
    }
  }
  clients.clear();
  answers.clear();  // waits for the replies under way
  connectionCount_ = 0;
}

}  // namespace posix
