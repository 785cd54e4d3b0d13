#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

// Files whose content decides what a program does (the registration store, the modules it names,
// the folder of the log collector's socket) must not be open to other local users: one who could
// write them could make a program of ours, possibly run by root, load their code or read our logs.
namespace posix {

// A file or folder that another user could change.
class UntrustedPathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UntrustedPathError when the folder (links followed) belongs to a user other than this
// one and root, or everybody may write to it, or its group may and that group is not this user's
// private group (named after the user, nobody else in it), or it does not exist. `what` names it
// in the message ("the registration store's folder").
void RequireTrustedFolder(const std::filesystem::path& folder, std::string_view what);

// Requires the folder holding `file` to be trusted and, when the file exists, the file itself, and
// where it is a link, the file it leads to and that file's folder as well. A missing file passes:
// only a trusted user could create it in a trusted folder.
void RequireTrustedFile(const std::filesystem::path& file, std::string_view what);

}  // namespace posix
