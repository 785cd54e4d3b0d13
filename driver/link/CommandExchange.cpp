/*
 * Sends one command as an HTTP POST and collects the reply, with timeouts enforced on the caller's
 * thread. CommandTarget::Parse turns a URL into host and port. CommandExchange::Run builds a fresh
 * PendingExchange for each call. Its constructor starts resolving, and its Run drives resolve,
 * connect, write and reads on its own I/O context in short slices. Between slices it checks
 * whether the caller aborted or the deadline passed.
 */
#include "driver/link/CommandExchange.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace pyravex {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;

// The exchange's operations, run by the caller's thread through one I/O context. `Finish` is
// called once, by the last operation; the first failure named is the one reported.
class PendingExchange {
 public:
  PendingExchange(Clock& clock, std::string_view command, const CommandTarget& target)
      : clock_(clock), resolver_(io_), socket_(io_) {
    request_.method(http::verb::post);
    request_.target("/");
    request_.version(11);
    request_.set(http::field::host, target.Host + ":" + target.Port);
    request_.set(http::field::accept, std::string(CommandExchange::kAccept));
    request_.set(http::field::content_type, "text/plain");
    // Asks the peer to close after the reply; prepare_payload then puts the body's length in the
    // head.
    request_.keep_alive(false);
    request_.body() = std::string(command);
    request_.prepare_payload();
    parser_.header_limit(CommandExchange::kMaxReplyHeadBytes);
    parser_.body_limit(CommandExchange::kMaxReplyBytes);
    // One deadline covers resolving and connecting together; Progress replaces it with the stall
    // time once connected.
    deadline_ = clock_.Now() + CommandExchange::kConnectTimeout;
    resolver_.async_resolve(target.Host, target.Port,
                            [this](const error_code& error, const tcp::resolver::results_type& to) {
                              // A failed resolve finishes with no Failure text.
                              if (error)
                                Finish();
                              else
                                Connect(to);
                            });
  }

  ExchangeOutcome Run(const std::function<bool()>& aborted) {
    // Each slice runs handlers for at most kPollInterval, so an abort or a passed deadline is
    // noticed within about one interval. Cancel only closes the socket and cancels the resolver.
    // The loop keeps going until the cancelled operation's handler calls Finish.
    while (!finished_) {
      io_.run_for(CommandExchange::kPollInterval);
      if (finished_)
        break;
      if (aborted()) {
        // An abort leaves Failure empty, and so does a timeout before connecting, because both
        // pass an empty text to Cancel.
        Cancel({});
      } else if (clock_.Now() >= deadline_) {
        Cancel(connected_ ? "nothing more of the reply for " +
                                std::to_string(CommandExchange::kStallTimeout.count()) + " s"
                          : std::string());
      }
    }
    // For example, a reply of 200 with the body "ok" gives Status 200, Body "ok" and an empty
    // Failure.
    return std::move(outcome_);
  }

 private:
  void Connect(const tcp::resolver::results_type& endpoints) {
    asio::async_connect(socket_, endpoints, [this](const error_code& error, const tcp::endpoint&) {
      if (error) {
        Finish();
        return;
      }
      connected_ = true;
      // The request goes out at once rather than after the peer acknowledged an earlier segment.
      error_code ignored;
      socket_.set_option(tcp::no_delay(true), ignored);
      Progress();
      http::async_write(socket_, request_, [this](const error_code& error, std::size_t) {
        if (error) {
          Fail("the request could not be sent: " + error.message());
          return;
        }
        Progress();
        ReadSome();
      });
    });
  }

  void ReadSome() {
    // Each read parses whatever has arrived and may stop before the message ends. The handler
    // reads again until the parser is done. A head or body past the limits set in the constructor
    // fails the read.
    http::async_read_some(socket_, buffer_, parser_,
                          [this](const error_code& error, std::size_t parsed) {
                            if (error) {
                              Fail("the reply could not be read: " + error.message());
                              return;
                            }
                            // A read that parsed nothing does not push the stall deadline back.
                            if (parsed > 0)
                              Progress();
                            if (!parser_.is_done()) {
                              ReadSome();
                              return;
                            }
                            outcome_.Status = parser_.get().result_int();
                            outcome_.Body = std::move(parser_.get().body());
                            Finish();
                          });
  }

  // The peer is still at it: the stall time starts again.
  void Progress() { deadline_ = clock_.Now() + CommandExchange::kStallTimeout; }

  void Fail(std::string why) {
    // After a Cancel, the aborted operations' errors do not overwrite the reason Cancel gave, even
    // when that reason is empty.
    if (outcome_.Failure.empty() && !cancelled_)
      outcome_.Failure = std::move(why);
    Finish();
  }

  void Cancel(std::string why) {
    // The first reason wins: a later Cancel, or one after a failure, leaves Failure as it was.
    if (!cancelled_ && outcome_.Failure.empty())
      outcome_.Failure = std::move(why);
    cancelled_ = true;
    resolver_.cancel();
    error_code ignored;
    socket_.close(ignored);
  }

  void Finish() {
    finished_ = true;
    error_code ignored;
    socket_.close(ignored);
  }

  Clock& clock_;
  asio::io_context io_;
  tcp::resolver resolver_;
  tcp::socket socket_;
  http::request<http::string_body> request_;
  boost::beast::flat_buffer buffer_;
  http::response_parser<http::string_body> parser_;
  Clock::TimePoint deadline_;  // connecting, then the stall
  bool connected_ = false;
  bool cancelled_ = false;
  bool finished_ = false;
  ExchangeOutcome outcome_;
};

}  // namespace

std::optional<CommandTarget> CommandTarget::Parse(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (!url.starts_with(kScheme))
    return std::nullopt;
  url.remove_prefix(kScheme.size());
  url = url.substr(0, url.find('/'));
  std::string_view host = url;
  std::string_view port = "80";
  // A bracketed host may hold colons. For example, "[::1]:9000" gives host "::1" and port "9000",
  // "[::1]" keeps port 80, and "[::1]x" is rejected.
  if (url.starts_with('[')) {
    const std::size_t close = url.find(']');
    if (close == std::string_view::npos)
      return std::nullopt;
    host = url.substr(1, close - 1);
    const std::string_view rest = url.substr(close + 1);
    if (rest.starts_with(':'))
      port = rest.substr(1);
    else if (!rest.empty())
      return std::nullopt;
  } else if (const std::size_t colon = url.rfind(':'); colon != std::string_view::npos) {
    host = url.substr(0, colon);
    port = url.substr(colon + 1);
  }
  if (host.empty() || port.empty())
    return std::nullopt;
  return CommandTarget{std::string(host), std::string(port)};
}

ExchangeOutcome CommandExchange::Run(const CommandTarget& target, std::string_view command) {
  // Each call gets its own I/O context, socket and parser, so nothing from an earlier exchange
  // carries over.
  PendingExchange exchange(clock_, command, target);
  return exchange.Run(aborted_);
}

}  // namespace pyravex
