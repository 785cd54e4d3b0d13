#include "common/posix/FileReplacement.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "common/posix/Descriptor.h"

namespace posix {
namespace {

[[noreturn]] void Fail(int code, const std::string& what, const std::filesystem::path& file) {
  throw std::system_error(code, std::generic_category(), what + " " + file.string());
}

// Writes every byte; false, with errno saying why, when it cannot.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written == 0)
      errno = EIO;
    if (written <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

void ReplaceFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
  // Hidden, and named after the file, so that a listing of the folder tells what it was for.
  std::string temporary =
      (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!out.IsOpen())
    Fail(errno, "cannot create a temporary file for", file);
  const auto discard = [&](int code, const char* what) {
    ::unlink(temporary.c_str());
    Fail(code, what, file);
  };
  if (::fchmod(out.Get(), mode) != 0)
    discard(errno, "cannot set the mode of");
  if (!WriteAll(out.Get(), bytes))
    discard(errno, "cannot write");
  if (::close(out.Release()) != 0)
    discard(errno, "cannot write");
  if (::rename(temporary.c_str(), file.c_str()) != 0)
    discard(errno, "cannot replace");
}

}  // namespace posix
