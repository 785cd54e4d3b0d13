#include "driver/link/NotificationServer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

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

// One listening socket with the I/O threads that serve it and its connections. The handler runs
// on the I/O thread of its connection: as many requests are in the handler at once as there are
// I/O threads, and a request past that waits, unread, until one is free. The acceptor and each
// connection have a strand of their own. `stateLock_` guards the connections, the body slots and
// `running_`.
class NotificationServer::Listener final : public ConnectionHost {
 public:
  explicit Listener(const Handler& handler)
      : handler_(handler),
        io_(kHandlersAtOnce),
        acceptor_(asio::make_strand(io_)),
        acceptRetry_(acceptor_.get_executor()),
        keepRunning_(asio::make_work_guard(io_)) {}

  ~Listener() {
    RequestStop();
    for (std::thread& thread : threads_)
      thread.join();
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
    running_ = kHandlersAtOnce;
    for (int i = 0; i < kHandlersAtOnce; ++i)
      threads_.emplace_back([this] { Run(); });
    return true;
  }

  void RequestStop() {
    asio::post(acceptor_.get_executor(), [this] { StopAccepting(); });
  }

  bool WaitFinished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(stateLock_);
    return finishedChanged_.wait_for(lock, timeout, [this] { return running_ == 0; });
  }

  bool IsFinished() {
    std::lock_guard lock(stateLock_);
    return running_ == 0;
  }

  // ConnectionHost
  const Handler& RequestHandler() const override { return handler_; }

  void AwaitBodySlot(std::function<void()> granted) override {
    {
      std::lock_guard lock(stateLock_);
      if (bodies_ >= kBodiesAtOnce) {
        waitingForBody_.push_back(std::move(granted));
        return;
      }
      ++bodies_;
    }
    granted();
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
    next();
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
      --running_;
    }
    finishedChanged_.notify_all();
  }

  // On the acceptor's strand, as everything that touches the acceptor.
  void Accept() {
    acceptor_.async_accept(asio::make_strand(io_),
                           [this](const error_code& error, tcp::socket socket) {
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

  void StopAccepting() {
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
    keepRunning_.reset();
  }

  const NotificationServer::Handler& handler_;
  asio::io_context io_;
  tcp::acceptor acceptor_;                                                  // the acceptor's strand
  asio::steady_timer acceptRetry_;                                          // the acceptor's strand
  asio::executor_work_guard<asio::io_context::executor_type> keepRunning_;  // the acceptor's strand
  std::vector<std::thread> threads_;

  std::mutex stateLock_;
  std::condition_variable finishedChanged_;
  std::unordered_map<const NotificationConnection*, std::weak_ptr<NotificationConnection>>
      connections_;                                   // guarded by stateLock_
  int bodies_ = 0;                                    // guarded by stateLock_: slots given out
  std::deque<std::function<void()>> waitingForBody_;  // guarded by stateLock_
  int running_ = 0;                                   // guarded by stateLock_: I/O threads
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
