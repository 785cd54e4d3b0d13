#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "common/com/Export.h"

namespace com {

// The stand-in for the part of the system registry that COM registration uses: keys named by
// backslash paths ("CLSID\{...}\InprocServer32"), each holding named text values ("" is the
// key's default value).
using RegistryKeys = std::map<std::string, std::map<std::string, std::string>>;

// One registration file shared by every process of the user. Reads take a shared lock of the
// file, updates an exclusive one and replace the file atomically, so concurrent registrations
// from several processes neither interleave nor leave a half-written file. A store that another
// user could write (the file, a link to it, or a folder holding either) is refused: it names the
// modules this process loads. Thread-safe.
class COM_API RegistrationStore {
 public:
  explicit RegistrationStore(std::filesystem::path file);

  // $VELANTIS_REGISTRY when set, else "velantis/registry.ini" under the XDG data folder
  // ($XDG_DATA_HOME, else $HOME/.local/share). Throws std::runtime_error saying what to set when
  // none of the three is set.
  static std::filesystem::path DefaultPath();
  // The store at DefaultPath().
  static RegistrationStore Default();

  const std::filesystem::path& File() const { return file_; }

  // Throws posix::UntrustedPathError when another user could write the store: the file, a link
  // to it, or a folder holding either. A folder that is not there yet (or is no folder) is left
  // to the reads and writes to report.
  void RequireTrusted() const;

  // The keys as stored now; an absent file is an empty store. Throws std::runtime_error when the
  // file cannot be read, is malformed or could be written by another user
  // (posix::UntrustedPathError).
  RegistryKeys Read() const;

  // Reads the keys, lets `edit` change them and writes them back, all under the exclusive lock.
  // Throws std::runtime_error on I/O failure or an untrusted store; the file is then unchanged.
  void Update(const std::function<void(RegistryKeys&)>& edit) const;

 private:
  std::filesystem::path file_;
};

// The text form of the store: "[key path]" lines followed by "name=data" lines, where "@" names
// the default value and "\\", "\n" and "=" in names and data are escaped with a backslash.
COM_API std::string FormatRegistryKeys(const RegistryKeys& keys);
// Throws std::runtime_error naming the line of the first malformed entry.
COM_API RegistryKeys ParseRegistryKeys(const std::string& text);

}  // namespace com
