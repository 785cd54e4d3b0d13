#include "driver/link/ExchangeLog.h"

#include <algorithm>

#include "common/log/LogFile.h"
#include "common/text/Utf8.h"
#include "driver/protocol/DriverErrors.h"

namespace pyravex {

ExchangeLog::ExchangeLog(const std::filesystem::path& file)
    : file_(file), out_(file, std::ios::binary | std::ios::app) {
  if (!out_)
    throw FileWriteError("cannot open the exchange log " + file.string());
}

void ExchangeLog::Outgoing(std::string_view command) {
  WriteLine("< ", command);
}

void ExchangeLog::Incoming(std::string_view reply) {
  WriteLine("> ", ReplyText(reply));
}

std::string ExchangeLog::ReplyText(std::string_view reply) {
  // Replies are 8-bit text of the peer's encoding: a valid UTF-8 sequence counts as one
  // character and is never cut, any other byte counts as one.
  const std::string_view kept = text::Utf8Left(reply, kReplyCharacters);
  std::string logged(kept);
  if (kept.size() < reply.size())
    logged += "...";
  std::replace(logged.begin(), logged.end(), '\n', ' ');
  return logged;
}

void ExchangeLog::WriteLine(std::string_view marker, std::string_view text) {
  out_.clear();
  out_ << marker << text << "\r\n";
  out_.flush();
  if (out_) {
    failing_ = false;
  } else if (!failing_) {
    failing_ = true;
    logging::LogText("TCommandThread: cannot write the exchange log " + file_.string());
  }
}

}  // namespace pyravex
