#include "driver/link/FireSecClient.h"

#include <httplib.h>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"

namespace pyravex {

std::string FireSecClient::Exchange(const std::string& url, std::string_view command,
                                    ExchangeTicket& ticket) {
  try {
    auto client = std::make_shared<httplib::Client>(url);
    if (!client->is_valid())
      return std::string(kFailedReply);
    client->set_connection_timeout(kConnectTimeout);
    client->set_read_timeout(kReadTimeout);
    // The request goes out in two writes (head, then the command): the second is sent at once
    // rather than after the peer has acknowledged the first.
    client->set_tcp_nodelay(true);
    {
      std::unique_lock lock(mutex_);
      turnFree_.wait(lock, [&] { return !busy_ || ticket.IsAborted(); });
      if (ticket.IsAborted())
        return std::string(kFailedReply);
      busy_ = true;
      pendingTicket_ = &ticket;
      pendingClient_ = client;
    }
    std::string reply = Post(*client, command);
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
      pendingTicket_ = nullptr;
      pendingClient_.reset();
    }
    turnFree_.notify_all();
    return ticket.IsAborted() ? std::string(kFailedReply) : reply;
  } catch (...) {
    // Only running out of memory gets here; the exchange counts as failed.
    logging::LogText("FireSecClient.Exchange: Exception");
    logging::LogCaughtException();
    return std::string(kFailedReply);
  }
}

std::string FireSecClient::Post(httplib::Client& client, std::string_view command) {
  const httplib::Headers headers{{"Accept", std::string(kAccept)}};
  const httplib::Result result =
      client.Post("/", headers, command.data(), command.size(), "text/plain");
  if (!result || result->status < 200 || result->status > 299)
    return std::string(kFailedReply);
  // The reply buffer starts as kNoBodyReply; body bytes replace it entirely.
  return result->body.empty() ? std::string(kNoBodyReply) : result->body;
}

void FireSecClient::Abort(ExchangeTicket& ticket) {
  std::shared_ptr<httplib::Client> pending;
  {
    std::lock_guard lock(mutex_);
    ticket.aborted_ = true;
    if (pendingTicket_ == &ticket)
      pending = pendingClient_;
  }
  turnFree_.notify_all();
  // Shuts the socket down under the exchange, which then fails at once; outside the lock, since
  // it waits while the exchange is still connecting.
  if (pending)
    pending->stop();
}

}  // namespace pyravex
