#include "common/log/LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "common/log/DateTimeText.h"
#include "common/log/HostExecutable.h"

namespace logging {
namespace {

constexpr double kBytesPerMiB = 1048576.0;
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
class OpenLogFile {
 public:
  explicit OpenLogFile(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)) {}
  ~OpenLogFile() {
    if (fd_ >= 0)
      ::close(fd_);  // also releases the flock
  }
  OpenLogFile(const OpenLogFile&) = delete;
  OpenLogFile& operator=(const OpenLogFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  bool LockExclusive() {
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR)
        return false;
    }
    return true;
  }

  bool Size(off_t& size) const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
      return false;
    size = status.st_size;
    return true;
  }

  bool Truncate() { return ::ftruncate(fd_, 0) == 0; }

  bool Append(std::string_view data) {
    while (!data.empty()) {
      const ssize_t written = ::write(fd_, data.data(), data.size());
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0)
        return false;
      data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
  }

 private:
  int fd_;
};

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

void LogToFile(const std::string& fileName, const std::string& text,
               std::int32_t sizeLimitMB) noexcept {
  try {
    const std::string path = fileName.empty() ? DefaultLogPath() : fileName;
    std::lock_guard guard(WritersLock());

    OpenLogFile file(path);
    if (!file.IsOpen() || !file.LockExclusive())
      return;

    off_t size = 0;
    if (!file.Size(size))
      return;
    // The file is emptied rather than deleted: another process may hold it open and locked, and a
    // deleted file would split the writers between two files.
    if (sizeLimitMB > 0 && static_cast<double>(size) / kBytesPerMiB >= sizeLimitMB) {
      if (!file.Truncate())
        return;
      size = 0;
    }

    // Header and entry go out in one append, so no reader ever sees a file without its header.
    const LocalDateTime now = LocalDateTime::Now();
    std::string data = size == 0 ? HeaderText(now) : std::string();
    data += EntryText(now, text);
    file.Append(data);
  } catch (...) {
    // The log never fails its caller; an entry that cannot be written is lost.
  }
}

void LogText(const std::string& text) noexcept {
  LogToFile(std::string(), text, 0);
}

}  // namespace logging
