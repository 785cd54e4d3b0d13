#include "common/log/LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>

#include "common/log/DateTimeText.h"
#include "common/log/HostExecutable.h"
#include "common/posix/Descriptor.h"

namespace logging {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeaderRule =
    "-----------------------------------------------------------\r\n";

// Serialises this module's writers. The flock below would do that alone; the mutex keeps threads
// of one module from contending on the kernel lock and documents who may touch the file.
std::mutex& WritersLock() {
  static std::mutex lock;
  return lock;
}

// Owns one open descriptor of the log file for the length of one entry.
// Closing it also releases the flock.
class OpenLogFile {
 public:
  OpenLogFile(const std::string& path, mode_t mode)
      : fd_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode)) {}

  bool IsOpen() const { return fd_.IsOpen(); }

  bool LockExclusive() {
    while (::flock(fd_.Get(), LOCK_EX) != 0) {
      if (errno != EINTR)
        return false;
    }
    return true;
  }

  // Whether this is still the file at `path`: another writer may have rotated it away between the
  // open and the lock.
  bool IsAt(const std::string& path) const {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd_.Get(), &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
  }

  bool Size(off_t& size) const {
    struct stat status {};
    if (::fstat(fd_.Get(), &status) != 0)
      return false;
    size = status.st_size;
    return true;
  }

  bool Truncate() { return ::ftruncate(fd_.Get(), 0) == 0; }

  bool Append(std::string_view data) {
    while (!data.empty()) {
      const ssize_t written = ::write(fd_.Get(), data.data(), data.size());
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0)
        return false;
      data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
  }

 private:
  posix::Descriptor fd_;
};

// Opens the file at `path` and locks it, making sure that the locked file is still the one named
// `path`; empty when it cannot. A rotation in between costs one more round; the bound only guards
// against a path that keeps changing.
std::optional<OpenLogFile> OpenLocked(const std::string& path, mode_t mode) {
  constexpr int kAttempts = 4;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::optional<OpenLogFile> file;
    file.emplace(path, mode);
    if (!file->IsOpen() || !file->LockExclusive())
      return std::nullopt;
    if (file->IsAt(path))
      return file;
  }
  return std::nullopt;
}

std::string HeaderText(const LocalDateTime& now) {
  std::string name = HostExecutableStem();
  for (char& c : name)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string header = name + " Log of " + DateTimeText(now);
  header += kLineEnd;
  header += kHeaderRule;
  return header;
}

std::string EntryText(const LocalDateTime& now, const std::string& text) {
  if (text.empty())
    return std::string(kLineEnd);
  std::string entry = DateTimeText(now) + "> " + text;
  entry += kLineEnd;
  return entry;
}

}  // namespace

std::string DefaultLogPath() {
  const char* overridden = std::getenv("VELANTIS_LOG_DIR");
  const std::string folder =
      overridden != nullptr && *overridden != '\0' ? overridden : HostExecutableFolder();
  return folder + "/" + HostExecutableStem() + ".log";
}

bool AppendLogEntry(const std::string& path, std::string_view header, std::string_view entry,
                    const LogFileRules& rules) noexcept {
  try {
    std::lock_guard guard(WritersLock());
    std::optional<OpenLogFile> file = OpenLocked(path, rules.mode);
    if (!file)
      return false;
    off_t size = 0;
    if (!file->Size(size))
      return false;
    if (rules.limitBytes > 0 && static_cast<std::uintmax_t>(size) >= rules.limitBytes) {
      if (rules.rotate) {
        // Under the lock: a writer waiting for it finds the file moved and opens the new one.
        if (::rename(path.c_str(), (path + ".1").c_str()) != 0)
          return false;
        file = OpenLocked(path, rules.mode);
        if (!file)
          return false;
      } else if (!file->Truncate()) {
        // Emptied rather than deleted: another process may hold it open and locked, and a
        // deleted file would split the writers between two files.
        return false;
      }
      size = 0;
    }
    // Header and entry go out in one append, so no reader ever sees a file without its header.
    std::string data = size == 0 ? std::string(header) : std::string();
    data += entry;
    return file->Append(data);
  } catch (...) {
    return false;
  }
}

void LogToFile(const std::string& fileName, const std::string& text,
               std::int32_t sizeLimitMB) noexcept {
  try {
    LogFileRules rules;
    if (sizeLimitMB > 0) {
      rules.limitBytes = static_cast<std::uintmax_t>(sizeLimitMB) << 20;
      rules.rotate = false;
    } else if (fileName.empty()) {
      rules.limitBytes = kDefaultLogRotationBytes;
    }
    const LocalDateTime now = LocalDateTime::Now();
    AppendLogEntry(fileName.empty() ? DefaultLogPath() : fileName, HeaderText(now),
                   EntryText(now, text), rules);
  } catch (...) {
    // The log never fails its caller; an entry that cannot be written is lost.
  }
}

void LogText(const std::string& text) noexcept {
  LogToFile(std::string(), text, 0);
}

}  // namespace logging
