#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pyravex {

// A worker's exchange log ("Commands.xml" in the "Logs" folder; plain text lines despite the
// name): "< " + each command sent and "> " + each reply, one line each, ended with CR LF and
// written at once so that the file is current while the driver runs. The instances of a module
// share the file; each line is one locked append (logging::AppendLogEntry), never through a link
// planted at the file's name. Past kRotationBytes the file becomes "Commands.xml.1", replacing the
// one before. Written by its worker's thread only.
class ExchangeLog {
 public:
  static constexpr std::size_t kReplyCharacters = 120;
  static constexpr std::uintmax_t kRotationBytes = std::uintmax_t{16} << 20;

  // Creates the file empty (for this user only) when it does not exist. Throws FileWriteError when
  // it cannot be opened for appending.
  explicit ExchangeLog(const std::filesystem::path& file,
                       std::uintmax_t rotationBytes = kRotationBytes);

  void Outgoing(std::string_view command);
  void Incoming(std::string_view reply);

  // The reply as it is logged: its first kReplyCharacters characters followed by "..." when it is
  // longer, then every line feed replaced by a space.
  static std::string ReplyText(std::string_view reply);

 private:
  // A line that cannot be written is lost; the exchanges go on. The first loss after a
  // successful write is told to the diagnostic log.
  void WriteLine(std::string_view marker, std::string_view text);

  const std::string file_;
  const std::uintmax_t rotationBytes_;
  bool failing_ = false;
};

}  // namespace pyravex
