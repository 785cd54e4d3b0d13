/*
 * Builds and reads the collector's messages: CollectorMessageText composes the XML text,
 * FrameCollectorMessage puts the 8-byte header in front of it, and ParseCollectorHeader recovers
 * the length on the receiving side. CollectorSocketPath places the socket in the user's runtime
 * folder once that folder has been checked.
 */
#include "common/log/CollectorProtocol.h"

#include <cstdlib>
#include <stdexcept>

#include "common/posix/TrustedPath.h"
#include "common/text/Escape.h"

namespace logging {

std::string CollectorSocketPath() {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  // A shared folder such as /tmp would let another user take the name first and read our
  // messages, or send their own to our collector.
  if (runtimeDir == nullptr || *runtimeDir == '\0') {
    // An empty value is refused like an unset one, so RequireTrustedFolder never sees an empty
    // path.
    throw std::runtime_error(
        "XDG_RUNTIME_DIR is not set: set it to a folder of your own (mode 0700) for the log "
        "collector's socket");
  }
  posix::RequireTrustedFolder(runtimeDir, "XDG_RUNTIME_DIR");
  return std::string(runtimeDir) + "/Velantis.OutLogger";
}

std::string_view LevelName(std::int32_t level) {
  switch (level) {
    case 0:
      return "Info";
    case 1:
      return "Warning";
    case 2:
      return "Error";
    case 3:
      return "Debug";
    default:
      // An unknown level is not an error: the message goes out with an empty type attribute.
      return "";
  }
}

std::string CollectorMessageText(std::string_view source, std::int32_t level, long processId,
                                 std::string_view time, std::string_view text) {
  std::string message = "<cmd code=\"LogEvent\"><logEvent source=\"";
  message += source;
  message += "\" type=\"";
  message += LevelName(level);
  message += "\" procId=\"";
  message += std::to_string(processId);
  message += "\" time=\"";
  message += time;
  message += "\">";
  message += text::EscapeXml(text);
  message += "</logEvent></cmd>";
  return message;
}

std::string FrameCollectorMessage(std::string_view messageText) {
  const auto length = static_cast<std::uint32_t>(messageText.size());
  // The first four header bytes stay zero; bytes 4 to 7 take the length, least significant first,
  // so a 300-byte text gives 2C 01 00 00.
  std::string frame(kCollectorHeaderSize, '\0');
  for (int i = 0; i < 4; ++i)
    frame[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  frame += messageText;
  return frame;
}

std::optional<std::uint32_t> ParseCollectorHeader(std::string_view header) {
  for (int i = 0; i < 4; ++i) {
    // Any nonzero byte among the first four rejects the header.
    if (header[i] != '\0')
      return std::nullopt;
  }
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    // The unsigned char cast keeps bytes above 0x7F from sign-extending into the high bits.
    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(header[4 + i])) << (8 * i);
  }
  return length;
}

}  // namespace logging
