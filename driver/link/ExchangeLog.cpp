/*
 * Records a worker's exchanges as one line per command or reply, appended through
 * logging::AppendLogEntry in owner-only mode and rotated past rotationBytes_. The constructor only
 * checks that the file can be opened for appending, creating it when absent; the descriptor is
 * held just for that check, and each later line is appended by AppendLogEntry. Replies pass
 * through ReplyText before they are written, and failing_ keeps a run of failed writes down to one
 * diagnostic line.
 */
#include "driver/link/ExchangeLog.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/log/LogFile.h"
#include "common/posix/Descriptor.h"
#include "common/text/Utf8.h"
#include "driver/protocol/DriverErrors.h"

namespace pyravex {

namespace {

constexpr mode_t kOwnerOnly = 0600;

}  // namespace

ExchangeLog::ExchangeLog(const std::filesystem::path& file, std::uintmax_t rotationBytes)
    : file_(file.string()), rotationBytes_(rotationBytes) {
  // O_NOFOLLOW makes the open fail when the name is a symbolic link, and O_CREAT with kOwnerOnly
  // gives a new file mode 0600, less the umask.
  const posix::Descriptor opened(
      ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly));
  if (!opened.IsOpen())
    throw FileWriteError("cannot open the exchange log " + file_ + ": " + std::strerror(errno));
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
  std::string line(marker);
  line += text;
  line += "\r\n";
  const logging::LogFileRules rules{
      .mode = kOwnerOnly, .limitBytes = rotationBytes_, .rotate = true};
  if (logging::AppendLogEntry(file_, {}, line, rules)) {
    failing_ = false;
  } else if (!failing_) {
    failing_ = true;
    logging::LogText("TCommandThread: cannot write the exchange log " + file_);
  }
}

}  // namespace pyravex
