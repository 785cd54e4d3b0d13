#include "common/posix/TrustedPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace posix {
namespace {

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Why another user could change the file or folder `status` describes; empty when nobody could.
std::string Weakness(const struct stat& status) {
  if (status.st_uid != ::geteuid() && status.st_uid != 0)
    return "it belongs to user " + std::to_string(status.st_uid) + ", not to this user or root";
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return "its group or everybody may write to it (mode " + ModeText(status.st_mode) + ")";
  return {};
}

void RequireTrusted(const std::filesystem::path& path, std::string_view what, bool folder) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    throw UntrustedPathError("cannot check " + std::string(what) + " " + path.string() + ": " +
                             std::strerror(errno));
  }
  std::string weakness = Weakness(status);
  if (weakness.empty() && folder && !S_ISDIR(status.st_mode))
    weakness = "it is not a folder";
  if (!weakness.empty()) {
    throw UntrustedPathError("refusing " + std::string(what) + " " + path.string() + ": " +
                             weakness + "; only its owner may write to it");
  }
}

std::filesystem::path HoldingFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
  return folder.empty() ? std::filesystem::path("/") : folder;
}

}  // namespace

void RequireTrustedFolder(const std::filesystem::path& folder, std::string_view what) {
  RequireTrusted(folder, what, /*folder=*/true);
}

void RequireTrustedFile(const std::filesystem::path& file, std::string_view what) {
  const std::string folderWhat = std::string(what) + "'s folder";
  RequireTrustedFolder(HoldingFolder(file), folderWhat);
  struct stat link {};
  if (::lstat(file.c_str(), &link) != 0) {
    if (errno == ENOENT)
      return;
    throw UntrustedPathError("cannot check " + std::string(what) + " " + file.string() + ": " +
                             std::strerror(errno));
  }
  if (S_ISLNK(link.st_mode)) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    if (error) {
      throw UntrustedPathError("cannot follow " + std::string(what) + " " + file.string() + ": " +
                               error.message());
    }
    RequireTrustedFolder(HoldingFolder(target), folderWhat);
  }
  RequireTrusted(file, what, /*folder=*/false);
}

}  // namespace posix
