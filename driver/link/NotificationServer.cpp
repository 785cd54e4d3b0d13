#include "driver/link/NotificationServer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"
#include "driver/link/NotificationConnection.h"

namespace pyravex {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

// How long accepting pauses after it failed (out of file descriptors, say), rather than spin.
constexpr std::chrono::milliseconds kAcceptRetryPause{100};

}  // namespace

// One listening socket with the I/O thread that serves it and its connections, and the handler
// threads. `stateLock_` guards the connections, the body slots and `finished_`.
class NotificationServer::Listener final : public ConnectionHost {
 public:
  explicit Listener(const Handler& handler)
      : handler_(handler),
        acceptor_(io_),
        acceptRetry_(io_),
        handlers_(kHandlersAtOnce),
        running_(asio::make_work_guard(io_)) {}

  ~Listener() {
    RequestStop();
    if (thread_.joinable())
      thread_.join();
    handlers_.join();
  }

  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool Start(int port, ListenScope scope) {
    const tcp::endpoint endpoint(scope == ListenScope::LoopbackOnly
                                     ? asio::ip::address(asio::ip::address_v4::loopback())
                                     : asio::ip::address(asio::ip::address_v4::any()),
                                 static_cast<unsigned short>(port));
    error_code error;
    acceptor_.open(endpoint.protocol(), error);
    // Lets a restarted server take its port back at once (connections of the last one may still
    // be in TIME_WAIT), while a port another socket listens on stays refused.
    if (!error)
      acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
      acceptor_.bind(endpoint, error);
    if (!error)
      acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error)
      return false;
    Accept();
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  void RequestStop() {
    asio::post(io_, [this] { StopOnIoThread(); });
  }

  bool WaitFinished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(stateLock_);
    return finishedChanged_.wait_for(lock, timeout, [this] { return finished_; });
  }

  bool IsFinished() {
    std::lock_guard lock(stateLock_);
    return finished_;
  }

  // ConnectionHost
  const Handler& RequestHandler() const override { return handler_; }

  void RunHandler(std::function<void()> job) override {
    asio::post(handlers_,
               [job = std::move(job), keepsIoRunning = asio::make_work_guard(io_)] { job(); });
  }

  void AwaitBodySlot(std::function<void()> granted) override {
    {
      std::lock_guard lock(stateLock_);
      if (bodies_ >= kBodiesAtOnce) {
        waitingForBody_.push_back(std::move(granted));
        return;
      }
      ++bodies_;
    }
    asio::post(io_, std::move(granted));
  }

  void ReleaseBodySlot() override {
    std::function<void()> next;
    {
      std::lock_guard lock(stateLock_);
      if (waitingForBody_.empty()) {
        --bodies_;
        return;
      }
      next = std::move(waitingForBody_.front());
      waitingForBody_.pop_front();
    }
    asio::post(io_, std::move(next));
  }

  void Forget(const NotificationConnection& connection) override {
    std::lock_guard lock(stateLock_);
    connections_.erase(&connection);
  }

 private:
  void Run() {
    for (;;) {
      try {
        io_.run();
        break;
      } catch (...) {
        // Nothing served here is meant to throw; the server goes on serving.
        logging::LogText("NotificationServer.Run: Exception");
        logging::LogCaughtException();
      }
    }
    {
      std::lock_guard lock(stateLock_);
      finished_ = true;
    }
    finishedChanged_.notify_all();
  }

  void Accept() {
    acceptor_.async_accept([this](const error_code& error, tcp::socket socket) {
      if (!acceptor_.is_open())
        return;
      if (error) {
        acceptRetry_.expires_after(kAcceptRetryPause);
        acceptRetry_.async_wait([this](const error_code& cancelled) {
          if (!cancelled)
            Accept();
        });
        return;
      }
      Serve(std::move(socket));
      Accept();
    });
  }

  void Serve(tcp::socket socket) {
    // A reply is one small write; it goes out at once instead of waiting for the client's
    // delayed acknowledgement of the one before.
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    std::shared_ptr<NotificationConnection> connection;
    {
      std::lock_guard lock(stateLock_);
      if (connections_.size() >= kMaxConnections)
        return;  // the socket closes as it goes
      connection = std::make_shared<NotificationConnection>(std::move(socket), *this);
      connections_.emplace(connection.get(), connection);
    }
    connection->Start();
  }

  void StopOnIoThread() {
    error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    std::vector<std::shared_ptr<NotificationConnection>> open;
    std::deque<std::function<void()>> waiting;
    {
      std::lock_guard lock(stateLock_);
      for (const auto& [key, connection] : connections_) {
        if (auto alive = connection.lock())
          open.push_back(std::move(alive));
      }
      waiting.swap(waitingForBody_);
    }
    for (const auto& connection : open)
      connection->Shutdown();
    running_.reset();
  }

  const NotificationServer::Handler& handler_;
  asio::io_context io_;
  tcp::acceptor acceptor_;          // I/O thread
  asio::steady_timer acceptRetry_;  // I/O thread
  asio::thread_pool handlers_;
  asio::executor_work_guard<asio::io_context::executor_type> running_;  // I/O thread once started
  std::thread thread_;

  std::mutex stateLock_;
  std::condition_variable finishedChanged_;
  std::unordered_map<const NotificationConnection*, std::weak_ptr<NotificationConnection>>
      connections_;                                   // guarded by stateLock_
  int bodies_ = 0;                                    // guarded by stateLock_: slots given out
  std::deque<std::function<void()>> waitingForBody_;  // guarded by stateLock_
  bool finished_ = false;                             // guarded by stateLock_: the I/O has ended
};

NotificationServer::NotificationServer(Handler handler, std::chrono::milliseconds stopWait)
    : handler_(std::move(handler)), stopWait_(stopWait) {}

NotificationServer::~NotificationServer() {
  Stop();
  ReapRetired(/*all=*/true);
}

bool NotificationServer::Listen(int port, ListenScope scope) {
  ReapRetired(/*all=*/false);
  auto listener = std::make_unique<Listener>(handler_);
  if (!listener->Start(port, scope))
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
