#include "driver/link/NotificationServer.h"

#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <httplib.h>

namespace pyravex {
namespace {

// Every local IPv4 address.
constexpr const char* kAnyAddress = "0.0.0.0";
// Every path; the handler looks at neither method nor path.
constexpr const char* kAnyPath = ".*";

// Lets a restarted server take its port back at once (connections of the last one may still be
// in TIME_WAIT), while a port another socket listens on stays refused. The library's default
// (SO_REUSEPORT) would let a second server share the port silently.
void ReuseAddress(socket_t sock) {
  const int yes = 1;
  ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace

// One listening httplib::Server with the thread that runs its accept loop (and, through its pool,
// its connections). `stateLock_` guards `finished_`.
class NotificationServer::Listener {
 public:
  explicit Listener(const Handler& handler) {
    server_.set_socket_options(ReuseAddress);
    server_.set_payload_max_length(kMaxBodyBytes);
    server_.set_keep_alive_timeout(kKeepAliveTimeout.count());
    server_.set_keep_alive_max_count(kKeepAliveMaxRequests);
    // A response is one small write; it goes out at once instead of waiting for the client's
    // delayed acknowledgement of the one before.
    server_.set_tcp_nodelay(true);
    // The library reads the body of these methods only when the handler asks for it, which lets
    // the handler bound what it keeps.
    const httplib::Server::HandlerWithContentReader withBody = handler;
    server_.Post(kAnyPath, withBody);
    server_.Put(kAnyPath, withBody);
    server_.Patch(kAnyPath, withBody);
    server_.Delete(kAnyPath, withBody);
    // The library reads no body for the others: the handler finds none.
    const httplib::Server::Handler withoutBody = [handler](const httplib::Request& request,
                                                           httplib::Response& response) {
      const httplib::ContentReader noBody([](const httplib::ContentReceiver&) { return true; },
                                          [](const httplib::MultipartContentHeader&,
                                             const httplib::ContentReceiver&) { return true; });
      handler(request, response, noBody);
    };
    server_.Get(kAnyPath, withoutBody);
    server_.Options(kAnyPath, withoutBody);
  }

  ~Listener() {
    server_.stop();
    if (thread_.joinable())
      thread_.join();
  }

  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool Start(int port) {
    if (!server_.bind_to_port(kAnyAddress, port))
      return false;
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      {
        std::lock_guard lock(stateLock_);
        finished_ = true;
      }
      finishedChanged_.notify_all();
    });
    // A stop before the accept loop runs would be lost (the library ignores it), so Start returns
    // only once the loop runs or has already ended.
    std::unique_lock lock(stateLock_);
    while (!server_.is_running() && !finished_)
      finishedChanged_.wait_for(lock, std::chrono::milliseconds(1));
    return true;
  }

  void RequestStop() { server_.stop(); }

  bool WaitFinished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(stateLock_);
    return finishedChanged_.wait_for(lock, timeout, [this] { return finished_; });
  }

  bool IsFinished() {
    std::lock_guard lock(stateLock_);
    return finished_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::mutex stateLock_;
  std::condition_variable finishedChanged_;
  bool finished_ = false;  // guarded by stateLock_: listen_after_bind has returned
};

NotificationServer::NotificationServer(Handler handler, std::chrono::milliseconds stopWait)
    : handler_(std::move(handler)), stopWait_(stopWait) {}

NotificationServer::~NotificationServer() {
  Stop();
  ReapRetired(/*all=*/true);
}

bool NotificationServer::Listen(int port) {
  ReapRetired(/*all=*/false);
  auto listener = std::make_unique<Listener>(handler_);
  if (!listener->Start(port))
    return false;
  current_ = std::move(listener);
  return true;
}

void NotificationServer::Stop() {
  if (!current_)
    return;
  current_->RequestStop();
  if (current_->WaitFinished(stopWait_))
    current_.reset();
  else
    retired_.push_back(std::move(current_));
}

void NotificationServer::ReapRetired(bool all) {
  std::erase_if(retired_, [all](const std::unique_ptr<Listener>& listener) {
    return all || listener->IsFinished();
  });
}

}  // namespace pyravex
