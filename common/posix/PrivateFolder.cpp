/*
 * Creates one folder with mode 0700, or accepts an existing real folder owned by this user,
 * narrowing its mode when wider.
 */
#include "common/posix/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace posix {

bool MakePrivateFolder(const std::filesystem::path& folder) noexcept {
  constexpr mode_t kPrivate = S_IRWXU;
  if (::mkdir(folder.c_str(), kPrivate) == 0)
    return true;
  if (errno != EEXIST)
    return false;
  // lstat, so a link to a folder is refused rather than followed.
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != ::geteuid())
    return false;
  return (status.st_mode & 07777) == kPrivate || ::chmod(folder.c_str(), kPrivate) == 0;
}

}  // namespace posix
