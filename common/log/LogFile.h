#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

// The plain-text diagnostic log: where the program's own error paths write. A file is opened and
// closed per entry, so no handle is held between entries and any thread may write at any time.
namespace logging {

// The default log file: "<folder>/<executable name without extension>.log", where the folder is
// the host executable's, or $VELANTIS_LOG_DIR when set (tests, read-only installation folders).
std::string DefaultLogPath();

// The default log is rotated past this size: it becomes "<name>.log.1", replacing the one before,
// and a new file begins, so the log and its predecessor hold at most about twice this.
inline constexpr std::uintmax_t kDefaultLogRotationBytes = std::uintmax_t{16} << 20;

// How a log file is kept within bounds, and the mode it is created with.
struct LogFileRules {
  mode_t mode = 0644;
  // 0: no bound. Otherwise, once the file has reached this size, the next entry first rotates it
  // (renames it "<path>.1", replacing the one before) or, with `rotate` false, empties it.
  std::uintmax_t limitBytes = 0;
  bool rotate = true;
};

// Appends `entry` to the log file at `path` in one write under an exclusive flock, opened without
// following a link; a new or emptied file first gets `header`. Writers of this module take a lock,
// every writer (other modules, other processes) the flock, and a writer that finds the file
// rotated under it writes to the new one, so concurrent writers neither lose nor interleave
// entries. Never throws; false when the entry could not be written.
bool AppendLogEntry(const std::string& path, std::string_view header, std::string_view entry,
                    const LogFileRules& rules) noexcept;

// Appends one entry "<date time>> <text>\r\n" (a bare "\r\n" for an empty text) to `fileName`,
// or to DefaultLogPath() when it is empty. A new (or empty) file first gets the header:
// "<EXECUTABLE> Log of <date time>\r\n" and a line of 59 hyphens. When sizeLimitMB > 0 and the
// file has reached that many MiB, it is restarted (emptied, then given the header); without a
// limit the default log is rotated past kDefaultLogRotationBytes, a named file grows unbounded.
//
// Written through AppendLogEntry. Never throws: a file that cannot be written loses the entry.
void LogToFile(const std::string& fileName, const std::string& text,
               std::int32_t sizeLimitMB) noexcept;

// LogToFile(DefaultLogPath(), text, no limit).
void LogText(const std::string& text) noexcept;

}  // namespace logging
