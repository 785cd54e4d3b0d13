#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "driver/link/NotificationServer.h"

namespace pyravex {

class NotificationConnection;

// What a connection needs from the server that accepted it. Any thread.
class ConnectionHost {
 public:
  virtual const NotificationServer::Handler& RequestHandler() const = 0;
  // Calls `granted`, on any thread, once one more body may be received; each grant is given back
  // with ReleaseBodySlot.
  virtual void AwaitBodySlot(std::function<void()> granted) = 0;
  virtual void ReleaseBodySlot() = 0;
  // The connection is gone.
  virtual void Forget(const NotificationConnection& connection) = 0;

 protected:
  ~ConnectionHost() = default;
};

// One client's connection to the notification server: reads its requests one after the other
// within the server's bounds and deadlines, hands each complete request to the handler, and writes
// the status the handler decided. Refusals (413, 431, 400) close the connection after the reply.
//
// Threads: everything, the handler included, runs on the connection's strand of the server's I/O
// threads (its socket's executor), one step at a time; the connection owns itself through the
// operations under way.
class NotificationConnection : public std::enable_shared_from_this<NotificationConnection> {
 public:
  NotificationConnection(boost::asio::ip::tcp::socket socket, ConnectionHost& host);
  ~NotificationConnection();
  NotificationConnection(const NotificationConnection&) = delete;
  NotificationConnection& operator=(const NotificationConnection&) = delete;

  void Start();
  // Closes the connection at once, or after the reply it is writing. Any thread.
  void Shutdown();

 private:
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

  // Waits for the first byte of the next request on a kept-alive connection.
  void AwaitNextRequest();
  void ReadHead();
  void OnHead(const boost::system::error_code& error);
  void OnBodySlot();
  void ReadBody();
  void OnBody(const boost::system::error_code& error);
  // Ends a read that failed: a refusal for what the client sent, a close for the rest.
  void OnReadFailed(const boost::system::error_code& error);
  void Handle();
  // An empty reply of `status`, written within the head's deadline.
  void PrepareReply(int status, bool keepAlive);
  void Reply(int status, bool keepAlive);
  void CloseUnlessReplying();
  // Replies `status` and closes, after reading and dropping what the client still sends.
  void Refuse(int status);
  void Drain();
  void Close();
  void GiveBackBodySlot();

  boost::beast::tcp_stream stream_;
  ConnectionHost& host_;
  boost::beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  boost::beast::http::response<boost::beast::http::empty_body> reply_;
  std::array<char, 16384> drainBuffer_;
  std::size_t drained_ = 0;
  std::size_t requests_ = 0;
  bool holdsBodySlot_ = false;
  bool replying_ = false;
  bool shuttingDown_ = false;
};

}  // namespace pyravex
