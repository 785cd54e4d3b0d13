#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace pyravex {

// A worker's exchange log ("Commands.xml" in the "Logs" folder; plain text lines despite the
// name): "< " + each command sent and "> " + each reply, one line each, ended with CR LF and
// flushed at once so that the file is current while the driver runs. Written by its worker's
// thread only.
class ExchangeLog {
 public:
  static constexpr std::size_t kReplyCharacters = 120;

  // Creates the file empty when it does not exist and opens it for appending. Throws
  // FileWriteError when it cannot.
  explicit ExchangeLog(const std::filesystem::path& file);

  void Outgoing(std::string_view command);
  void Incoming(std::string_view reply);

  // The reply as it is logged: its first kReplyCharacters characters followed by "..." when it is
  // longer, then every line feed replaced by a space.
  static std::string ReplyText(std::string_view reply);

 private:
  // A line that cannot be written is lost; the exchanges go on. The first loss after a
  // successful write is told to the diagnostic log.
  void WriteLine(std::string_view marker, std::string_view text);

  const std::filesystem::path file_;
  std::ofstream out_;
  bool failing_ = false;
};

}  // namespace pyravex
