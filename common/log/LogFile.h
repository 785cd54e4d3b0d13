#pragma once

#include <cstdint>
#include <string>

// The plain-text diagnostic log: where the program's own error paths write. A file is opened and
// closed per entry, so no handle is held between entries and any thread may write at any time.
namespace logging {

// The default log file: "<folder>/<executable name without extension>.log", where the folder is
// the host executable's, or $VELANTIS_LOG_DIR when set (tests, read-only installation folders).
std::string DefaultLogPath();

// Appends one entry "<date time>> <text>\r\n" (a bare "\r\n" for an empty text) to `fileName`,
// or to DefaultLogPath() when it is empty. A new (or empty) file first gets the header:
// "<EXECUTABLE> Log of <date time>\r\n" and a line of 59 hyphens. When sizeLimitMB > 0 and the
// file has reached that many MiB, it is restarted (emptied, then given the header).
//
// Concurrent writers neither lose nor interleave entries: writers of this module take a lock,
// and every writer (other modules, other processes) takes an exclusive flock on the file, with
// the entry written by one append. Never throws: a file that cannot be written loses the entry.
void LogToFile(const std::string& fileName, const std::string& text,
               std::int32_t sizeLimitMB) noexcept;

// LogToFile(DefaultLogPath(), text, no limit).
void LogText(const std::string& text) noexcept;

}  // namespace logging
