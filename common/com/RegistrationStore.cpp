/*
 * Keeps the registration keys in one text file and serialises access between processes with flock
 * on a separate ".lock" file. Read and Update first refuse a store another user could write, then
 * take a shared or an exclusive lock and parse the whole file with ParseRegistryKeys. Update then
 * writes the whole file back through posix::ReplaceFile. FormatRegistryKeys writes the "[path]"
 * and "name=data" form that ParseRegistryKeys reads, with "=" escaped on top of text::EscapeLine's
 * own escapes.
 */
#include "common/com/RegistrationStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "common/posix/FileReplacement.h"
#include "common/posix/TrustedPath.h"
#include "common/text/Escape.h"

namespace com {

namespace {

constexpr std::string_view kWhat = "the registration store";

std::runtime_error IoError(const std::string& what, const std::filesystem::path& file) {
  return std::runtime_error(what + " " + file.string() + ": " + std::strerror(errno));
}

// Holds flock() on the store's lock file beside it for the lifetime of the object. The lock file
// is separate from the store so that replacing the store by rename keeps the lock meaningful.
class FileLock {
 public:
  // flock can be interrupted by a signal, so it is retried on EINTR. Any other failure closes the
  // descriptor before throwing, because the destructor does not run for a constructor that throws.
  FileLock(const std::filesystem::path& store, int operation) {
    const auto lockFile = store.string() + ".lock";
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
      throw IoError("cannot open the lock file", lockFile);
    while (::flock(fd_, operation) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        throw IoError("cannot lock", lockFile);
      }
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { ::close(fd_); }

 private:
  int fd_ = -1;
};

// Names and values stay on their line, and a name's "=" is not taken for the separator.
constexpr std::string_view kAlsoEscaped = "=";

std::string Unescape(std::string_view text, int lineNumber) {
  std::optional<std::string> plain = text::UnescapeLine(text, kAlsoEscaped);
  if (!plain)
    throw std::runtime_error("line " + std::to_string(lineNumber) + ": malformed escape");
  return std::move(*plain);
}

// Position of the first "=" that is not escaped, or npos.
std::size_t UnescapedEquals(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '=') {
      return i;
    }
  }
  return std::string_view::npos;
}

RegistryKeys ReadUnlocked(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing file is an empty store, so the first Update starts from nothing; any other open
  // failure throws.
  if (!in) {
    if (errno == ENOENT)
      return {};
    throw IoError("cannot read the registration store", file);
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    return ParseRegistryKeys(text.str());
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("corrupt registration store " + file.string() + ": " + error.what());
  }
}

}  // namespace

RegistrationStore::RegistrationStore(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path RegistrationStore::DefaultPath() {
  if (const char* explicitPath = std::getenv("VELANTIS_REGISTRY"); explicitPath && *explicitPath)
    return explicitPath;
  std::filesystem::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    data = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    data = std::filesystem::path(home) / ".local" / "share";
  } else {
    // A shared folder such as /tmp would let another user plant the store, and with it the
    // modules this process loads.
    throw std::runtime_error(
        "cannot tell where the registration store is: set VELANTIS_REGISTRY to its file, or "
        "XDG_DATA_HOME or HOME");
  }
  return data / "velantis" / "registry.ini";
}

RegistrationStore RegistrationStore::Default() {
  return RegistrationStore(DefaultPath());
}

void RegistrationStore::RequireTrusted() const {
  std::error_code error;
  // A folder that does not exist yet has nothing to check. An empty parent stands for the current
  // folder.
  if (std::filesystem::is_directory(file_.parent_path().empty() ? "." : file_.parent_path(), error))
    posix::RequireTrustedFile(file_, kWhat);
}

RegistryKeys RegistrationStore::Read() const {
  // Without the folder there is no store to read, so an empty one is returned without creating
  // anything. The trust check comes before the lock, so no lock file is created beside a store
  // that is refused.
  if (!std::filesystem::exists(file_.parent_path().empty() ? "." : file_.parent_path()))
    return {};
  RequireTrusted();
  FileLock lock(file_, LOCK_SH);
  return ReadUnlocked(file_);
}

void RegistrationStore::Update(const std::function<void(RegistryKeys&)>& edit) const {
  if (!file_.parent_path().empty()) {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error)
      throw std::runtime_error("cannot create " + file_.parent_path().string() + ": " +
                               error.message());
  }
  RequireTrusted();
  // The exclusive lock spans the read, the edit and the write, so two processes updating at once
  // cannot lose each other's changes. If `edit` throws, ReplaceFile is never reached and the file
  // stays as it was.
  FileLock lock(file_, LOCK_EX);
  RegistryKeys keys = ReadUnlocked(file_);
  edit(keys);
  posix::ReplaceFile(file_, FormatRegistryKeys(keys), 0644);
}

std::string FormatRegistryKeys(const RegistryKeys& keys) {
  std::string text;
  for (const auto& [path, values] : keys) {
    // For example, key "CLSID\{G}" holding {"": "X", "ThreadingModel": "Both"} becomes
    // "[CLSID\{G}]", "@=X", "ThreadingModel=Both" and a blank line. std::map order puts the
    // default value first.
    text += "[" + path + "]\n";
    for (const auto& [name, data] : values) {
      text += (name.empty() ? "@" : text::EscapeLine(name, kAlsoEscaped)) + "=" +
              text::EscapeLine(data, kAlsoEscaped) + "\n";
    }
    text += "\n";
  }
  return text;
}

RegistryKeys ParseRegistryKeys(const std::string& text) {
  RegistryKeys keys;
  std::map<std::string, std::string>* current = nullptr;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Blank lines, including the one written after each key, and lines starting with ";" are
    // skipped.
    if (line.empty() || line[0] == ';')
      continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3)
        throw std::runtime_error("line " + std::to_string(number) + ": malformed key");
      // A key that appears twice merges into one map; a later value of the same name replaces the
      // earlier one.
      current = &keys[line.substr(1, line.size() - 2)];
      continue;
    }
    const std::size_t equals = UnescapedEquals(line);
    if (!current || equals == std::string::npos)
      throw std::runtime_error("line " + std::to_string(number) + ": value outside a key");
    // The name is split at the first unescaped "=", so an escaped "=" stays part of the name. The
    // bare "@" stands for the default value "".
    const std::string name = line.substr(0, equals);
    (*current)[name == "@" ? std::string() : Unescape(name, number)] =
        Unescape(std::string_view(line).substr(equals + 1), number);
  }
  return keys;
}

}  // namespace com
