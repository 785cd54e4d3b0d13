#include "driver/link/FireSecClient.h"

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"

namespace pyravex {

// The turn of one ticket's exchange: waited for when made, given back when it goes, on every path.
class FireSecClient::Turn {
 public:
  Turn(FireSecClient& client, const ExchangeTicket& ticket) : client_(client) {
    std::unique_lock lock(client_.mutex_);
    client_.turnFree_.wait(lock, [&] { return !client_.busy_ || ticket.IsAborted(); });
    taken_ = !ticket.IsAborted();
    client_.busy_ = client_.busy_ || taken_;
  }
  ~Turn() {
    if (!taken_)
      return;
    {
      std::lock_guard lock(client_.mutex_);
      client_.busy_ = false;
    }
    client_.turnFree_.notify_all();
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

  bool Taken() const { return taken_; }

 private:
  FireSecClient& client_;
  bool taken_ = false;
};

std::string FireSecClient::Exchange(const std::string& url, std::string_view command,
                                    ExchangeTicket& ticket) {
  try {
    const std::optional<CommandTarget> target = CommandTarget::Parse(url);
    if (!target)
      return std::string(kFailedReply);
    const Turn turn(*this, ticket);
    if (!turn.Taken())
      return std::string(kFailedReply);
    CommandExchange exchange(clock_, [&ticket] { return ticket.IsAborted(); });
    ExchangeOutcome outcome = exchange.Run(*target, command);
    if (!outcome.Failure.empty())
      logging::LogText("FireSecClient.Exchange: " + std::string(command) + ": " + outcome.Failure);
    if (ticket.IsAborted() || !outcome.Status || *outcome.Status < 200 || *outcome.Status > 299)
      return std::string(kFailedReply);
    // The reply buffer starts as kNoBodyReply; body bytes replace it entirely.
    return outcome.Body.empty() ? std::string(kNoBodyReply) : std::move(outcome.Body);
  } catch (...) {
    logging::LogText("FireSecClient.Exchange: Exception");
    logging::LogCaughtException();
    return std::string(kFailedReply);
  }
}

void FireSecClient::Abort(ExchangeTicket& ticket) {
  {
    std::lock_guard lock(mutex_);
    ticket.aborted_ = true;
  }
  // A ticket waiting for its turn wakes; its exchange under way sees the abort within a poll.
  turnFree_.notify_all();
}

}  // namespace pyravex
