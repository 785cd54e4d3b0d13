#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The wire format of the central log collector, shared by its client (OutLog) and its receiving
// side (LogCollectorServer). One message is an 8-byte header, four zero bytes and the
// little-endian length N of the text, followed by N bytes of XML text.
namespace logging {

inline constexpr std::size_t kCollectorHeaderSize = 8;

// The collector's socket: "Velantis.OutLogger" in $XDG_RUNTIME_DIR. Throws std::runtime_error
// saying what to set when the variable is unset, and posix::UntrustedPathError when another user
// could write to that folder.
std::string CollectorSocketPath();

// "Info", "Warning", "Error", "Debug" for levels 0 to 3; empty for any other level.
std::string_view LevelName(std::int32_t level);

// The XML text of one message. `source` and `time` go in unescaped; `text` is escaped.
std::string CollectorMessageText(std::string_view source, std::int32_t level, long processId,
                                 std::string_view time, std::string_view text);

// Header plus text: the bytes sent for one message.
std::string FrameCollectorMessage(std::string_view messageText);

// Reads a header: the text length, or nothing when the first four bytes are not zero.
// `header` must hold kCollectorHeaderSize bytes.
std::optional<std::uint32_t> ParseCollectorHeader(std::string_view header);

}  // namespace logging
