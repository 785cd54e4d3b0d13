#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

// The ways a file in a folder of the test's own can be opened to other users, for the tests of
// what refuses such files. Each case changes the file, its folder, or what it leads to.
struct UntrustedCase {
  const char* description;
  std::function<void(const std::filesystem::path& file)> open;
  bool needsRoot = false;  // giving a file, or its group, away takes root

  // Opens `file` as the case says; false (nothing done) when the case cannot be set up here.
  bool Apply(const std::filesystem::path& file) const {
    if (needsRoot && ::geteuid() != 0)
      return false;
    open(file);
    return true;
  }
};

namespace untrusted_detail {

inline constexpr uid_t kNobody = 65534;

inline void AddMode(const std::filesystem::path& path, mode_t bits) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  ::chmod(path.c_str(), (status.st_mode & 07777) | bits);
}

inline void GiveAway(const std::filesystem::path& path) {
  [[maybe_unused]] const int result = ::chown(path.c_str(), kNobody, kNobody);
}

// Hands the file's group to a group of others and lets that group write it.
inline void OpenToAnotherGroup(const std::filesystem::path& path) {
  [[maybe_unused]] const int result = ::chown(path.c_str(), static_cast<uid_t>(-1), kNobody);
  AddMode(path, S_IWGRP);
}

}  // namespace untrusted_detail

inline const UntrustedCase kUntrustedCases[] = {
    {"the file is writable by a group of other users",
     [](const auto& file) { untrusted_detail::OpenToAnotherGroup(file); }, true},
    {"the file is writable by everybody",
     [](const auto& file) { untrusted_detail::AddMode(file, S_IWOTH); }},
    {"its folder is writable by a group of other users",
     [](const auto& file) { untrusted_detail::OpenToAnotherGroup(file.parent_path()); }, true},
    {"its folder is writable by everybody, sticky as /tmp is",
     [](const auto& file) { ::chmod(file.parent_path().c_str(), 01777); }},
    {"the file is a link to a file in a folder everybody may write",
     [](const auto& file) {
       const auto open = file.parent_path() / "open";
       std::filesystem::create_directory(open);
       ::chmod(open.c_str(), 0777);
       std::filesystem::rename(file, open / file.filename());
       std::filesystem::create_symlink(open / file.filename(), file);
     }},
    {"the file belongs to another user", [](const auto& file) { untrusted_detail::GiveAway(file); },
     true},
    {"its folder belongs to another user",
     [](const auto& file) { untrusted_detail::GiveAway(file.parent_path()); }, true},
};
