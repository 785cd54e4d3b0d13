/*
 * Checks that files and folders can be changed only by this user or root, and throws
 * UntrustedPathError with a readable reason otherwise. Each check stats the path and asks Weakness
 * for a reason; an empty reason passes. RequireTrustedFile checks the holding folder first, then
 * the folder of a link's resolved target, and finally the file itself through stat, which follows
 * links. A group-writable path passes only when its group is the user's own private group, found
 * through the user and group databases.
 */
#include "common/posix/TrustedPath.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace posix {
namespace {

std::string ModeText(mode_t mode) {
  char text[8];
  // Only the permission bits, as four octal digits: mode 0100664 prints as "0664".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Whether `group` is this user's private group: named after the user, and listing nobody else.
// Debian gives each user one and, with umask 002, makes files writable by it; only that user may
// write them then, as OpenSSH's Debian build also accepts.
bool IsOwnPrivateGroup(gid_t group) {
  // One buffer split in half: the first half for the passwd lookup, the second for the group
  // lookup, so user.pw_name stays valid while the group is read.
  std::vector<char> buffer(16384);
  passwd user{};
  passwd* foundUser = nullptr;
  if (::getpwuid_r(::geteuid(), &user, buffer.data(), buffer.size() / 2, &foundUser) != 0 ||
      foundUser == nullptr || user.pw_gid != group)
    return false;
  struct group entry {};
  struct group* foundGroup = nullptr;
  char* groupBuffer = buffer.data() + buffer.size() / 2;
  if (::getgrgid_r(group, &entry, groupBuffer, buffer.size() / 2, &foundGroup) != 0 ||
      foundGroup == nullptr || std::strcmp(entry.gr_name, user.pw_name) != 0)
    return false;
  // Every listed member must be the user itself; an empty member list passes.
  for (char** member = entry.gr_mem; *member != nullptr; ++member) {
    if (std::strcmp(*member, user.pw_name) != 0)
      return false;
  }
  return true;
}

// Why another user could change the file or folder `status` describes; empty when nobody could.
std::string Weakness(const struct stat& status) {
  if (status.st_uid != ::geteuid() && status.st_uid != 0)
    return "it belongs to user " + std::to_string(status.st_uid) + ", not to this user or root";
  if ((status.st_mode & S_IWOTH) != 0)
    return "everybody may write to it (mode " + ModeText(status.st_mode) + ")";
  if ((status.st_mode & S_IWGRP) != 0 && !IsOwnPrivateGroup(status.st_gid)) {
    return "its group " + std::to_string(status.st_gid) + " may write to it (mode " +
           ModeText(status.st_mode) + ")";
  }
  return {};
}

void RequireTrusted(const std::filesystem::path& path, std::string_view what, bool folder) {
  struct stat status {};
  // stat follows links, so a linked path is judged by what it leads to.
  if (::stat(path.c_str(), &status) != 0) {
    throw UntrustedPathError("cannot check " + std::string(what) + " " + path.string() + ": " +
                             std::strerror(errno));
  }
  if (folder && !S_ISDIR(status.st_mode))
    throw UntrustedPathError("refusing " + std::string(what) + " " + path.string() +
                             ": it is not a folder");
  const std::string weakness = Weakness(status);
  if (!weakness.empty()) {
    throw UntrustedPathError("refusing " + std::string(what) + " " + path.string() + ": " +
                             weakness + "; only its owner may write to it");
  }
}

std::filesystem::path HoldingFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
  // An empty parent is taken as the root folder.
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
  // lstat sees a link as a link; a missing file passes once its folder has been checked.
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
    // The resolved target's folder is checked as well; the stat in RequireTrusted below then
    // checks the target itself.
    RequireTrustedFolder(HoldingFolder(target), folderWhat);
  }
  RequireTrusted(file, what, /*folder=*/false);
}

}  // namespace posix
