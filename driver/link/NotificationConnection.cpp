/*
 * Serves one notification connection as a chain of asynchronous steps, each callback holding
 * shared_from_this so the connection lives while an operation is pending. A request's head is read
 * under kHeadDeadline. A request with nothing left to read goes straight to the handler; otherwise
 * the connection waits for a body slot from the host, then reads the body under kBodyDeadline.
 * Handle passes the request to the handler and replies, after which Reply either closes or awaits
 * the next request on the same buffer. Malformed or oversized requests go through Refuse, which
 * replies, half-closes and drains before closing.
 */
#include "driver/link/NotificationConnection.h"

#include <malloc.h>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"

namespace pyravex {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using boost::system::error_code;

constexpr int kStatusBadRequest = 400;
constexpr int kStatusTooLarge = 413;
constexpr int kStatusHeadTooLarge = 431;
constexpr int kStatusRefused = 500;
constexpr std::size_t kFirstByteRead = 4096;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// Whether `error` says something about what the client sent (a malformed or oversized request),
// rather than about the connection (closed, reset, timed out, aborted).
bool IsRequestError(const error_code& error) {
  // Beast's HTTP errors share one category, so comparing with any of them (here bad_method)
  // selects it; end_of_stream and partial_message mean the peer stopped sending, not that it sent
  // something malformed.
  return error.category() == error_code(http::error::bad_method).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

// The status a handler's answer becomes: one a reply can carry.
unsigned ReplyStatus(int status) {
  // A handler returning 0 or 1000 gives 500, while 204 stays 204.
  return status >= 100 && status <= 599 ? static_cast<unsigned>(status) : kStatusRefused;
}

std::string_view View(boost::beast::string_view text) {
  return {text.data(), text.size()};
}

// The handler's answer to one request; a handler that throws refuses it.
int Answer(const NotificationServer::Handler& handler,
           const http::request<http::string_body>& request) {
  try {
    // The query is dropped: "/notify?x=1" reaches the handler as "/notify", and a target with no
    // '?' gets npos from find, so substr keeps all of it.
    const std::string_view target = View(request.target());
    return handler(NotificationRequest{View(request.method_string()),
                                       target.substr(0, target.find('?')), request.body()});
  } catch (...) {
    logging::LogText("NotificationServer.Handle: Exception");
    logging::LogCaughtException();
    return kStatusRefused;
  }
}

}  // namespace

NotificationConnection::NotificationConnection(asio::ip::tcp::socket socket, ConnectionHost& host)
    : stream_(std::move(socket)), host_(host) {}

NotificationConnection::~NotificationConnection() {
  // A connection that ends while holding a slot, after a failed body read for example, would
  // otherwise keep that slot from every later body.
  GiveBackBodySlot();
  host_.Forget(*this);
}

void NotificationConnection::Start() {
  // Posted so that the first read starts on the connection's strand rather than on the accepting
  // thread.
  asio::post(stream_.get_executor(), [self = shared_from_this()] { self->ReadHead(); });
}

void NotificationConnection::Shutdown() {
  asio::post(stream_.get_executor(), [self = shared_from_this()] {
    self->shuttingDown_ = true;
    self->CloseUnlessReplying();
  });
}

void NotificationConnection::CloseUnlessReplying() {
  if (!replying_)
    Close();
}

void NotificationConnection::AwaitNextRequest() {
  // Bytes left over from the last read, such as a pipelined next request, are parsed at once
  // instead of waiting for the socket.
  if (buffer_.size() > 0) {
    ReadHead();
    return;
  }
  // An idle kept-alive connection gets kKeepAliveTimeout for its first byte; ReadHead then
  // switches to kHeadDeadline.
  stream_.expires_after(NotificationServer::kKeepAliveTimeout);
  stream_.async_read_some(buffer_.prepare(kFirstByteRead),
                          [self = shared_from_this()](const error_code& error, std::size_t read) {
                            if (error) {
                              self->Close();
                              return;
                            }
                            self->buffer_.commit(read);
                            self->ReadHead();
                          });
}

void NotificationConnection::ReadHead() {
  // A fresh parser for each request, since a Beast parser reads one message only, and its limits
  // must be set before reading starts.
  parser_.emplace();
  parser_->header_limit(NotificationServer::kMaxHeadBytes);
  parser_->body_limit(NotificationServer::kMaxBodyBytes);
  stream_.expires_after(NotificationServer::kHeadDeadline);
  http::async_read_header(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](const error_code& error, std::size_t) { self->OnHead(error); });
}

void NotificationConnection::OnHead(const error_code& error) {
  if (error) {
    OnReadFailed(error);
    return;
  }
  ++requests_;
  if (parser_->is_done()) {
    Handle();
    return;
  }
  // The deadline of the body runs from here, also while it waits for its turn.
  stream_.expires_after(NotificationServer::kBodyDeadline);
  // The grant may come on any thread, so it is posted back to the strand before it touches the
  // connection; the captured self keeps the connection alive while it is queued.
  host_.AwaitBodySlot([self = shared_from_this()] {
    asio::post(self->stream_.get_executor(), [self] { self->OnBodySlot(); });
  });
}

void NotificationConnection::OnBodySlot() {
  // Marked as held before the shutdown check, so the destructor gives the slot back even when the
  // connection closes here.
  holdsBodySlot_ = true;
  if (shuttingDown_) {
    Close();
    return;
  }
  // A client that asks first sends its body only once told to go on.
  if (beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
    asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                      [self = shared_from_this()](const error_code& error, std::size_t) {
                        if (error)
                          self->Close();
                        else
                          self->ReadBody();
                      });
    return;
  }
  ReadBody();
}

void NotificationConnection::ReadBody() {
  http::async_read(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](const error_code& error, std::size_t) { self->OnBody(error); });
}

void NotificationConnection::OnBody(const error_code& error) {
  if (error)
    OnReadFailed(error);
  else
    Handle();
}

void NotificationConnection::OnReadFailed(const error_code& error) {
  // These two limits are checked first because they belong to Beast's HTTP category too and would
  // otherwise be answered with 400.
  if (error == http::error::header_limit)
    Refuse(kStatusHeadTooLarge);
  else if (error == http::error::body_limit)
    Refuse(kStatusTooLarge);
  else if (IsRequestError(error))
    Refuse(kStatusBadRequest);
  else
    Close();
}

void NotificationConnection::Handle() {
  // requests_ already counts this request, so if the maximum were 3, the third reply asks the
  // client to close.
  const bool keepAlive =
      parser_->get().keep_alive() && requests_ < NotificationServer::kKeepAliveMaxRequests;
  int status = 0;
  std::size_t bodySize = 0;
  {
    // The scope ends the released request, and its possibly large body, before the reply is
    // written.
    const http::request<http::string_body> request = parser_->release();
    parser_.reset();
    status = Answer(host_.RequestHandler(), request);
    bodySize = request.body().size();
  }
  // Given back before replying, so a waiting connection can start reading its body while this one
  // writes.
  GiveBackBodySlot();
  // What a large body and its parse took goes back to the system rather than staying with the
  // process until the next one.
  if (bodySize > NotificationServer::kReturnMemoryAfterBytes)
    ::malloc_trim(0);
  // A shutdown that arrived during the handler makes this reply the last one.
  Reply(status, keepAlive && !shuttingDown_);
}

void NotificationConnection::PrepareReply(int status, bool keepAlive) {
  reply_ = {};
  reply_.version(11);
  reply_.result(ReplyStatus(status));
  reply_.keep_alive(keepAlive);
  // Sets the length headers for the empty body, so a kept-alive client knows where the reply ends.
  reply_.prepare_payload();
  stream_.expires_after(NotificationServer::kHeadDeadline);
}

void NotificationConnection::Reply(int status, bool keepAlive) {
  PrepareReply(status, keepAlive);
  // While this is set, Shutdown leaves the connection open so that the reply is finished, and the
  // write's completion closes it.
  replying_ = true;
  http::async_write(stream_, reply_,
                    [self = shared_from_this(), keepAlive](const error_code& error, std::size_t) {
                      self->replying_ = false;
                      // shuttingDown_ is checked again because Shutdown may have run while the
                      // write was under way.
                      if (error || !keepAlive || self->shuttingDown_)
                        self->Close();
                      else
                        self->AwaitNextRequest();
                    });
}

void NotificationConnection::Refuse(int status) {
  // Dropping the parser ends the request; whatever the client still sends is read raw by Drain.
  parser_.reset();
  PrepareReply(status, false);
  http::async_write(
      stream_, reply_, [self = shared_from_this()](const error_code& error, std::size_t) {
        if (error || self->shuttingDown_) {
          self->Close();
          return;
        }
        error_code ignored;
        // Half-closing tells the client the reply is complete while its remaining data is still
        // taken in; closing with data unread could reset the connection and lose the reply.
        self->stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        self->Drain();
      });
}

void NotificationConnection::Drain() {
  // Reads stop once kDrainBytes is reached, overshooting by less than one buffer, and the
  // connection then closes regardless.
  if (drained_ >= NotificationServer::kDrainBytes) {
    Close();
    return;
  }
  stream_.async_read_some(asio::buffer(drainBuffer_),
                          [self = shared_from_this()](const error_code& error, std::size_t read) {
                            self->drained_ += read;
                            if (error)
                              self->Close();
                            else
                              self->Drain();
                          });
}

void NotificationConnection::Close() {
  error_code ignored;
  // Errors are ignored because the peer may already have closed, and Close can run more than once
  // on one connection.
  stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  stream_.close();
}

void NotificationConnection::GiveBackBodySlot() {
  // The flag makes the release happen once, though Handle and the destructor both call this.
  if (!holdsBodySlot_)
    return;
  holdsBodySlot_ = false;
  host_.ReleaseBodySlot();
}

}  // namespace pyravex
