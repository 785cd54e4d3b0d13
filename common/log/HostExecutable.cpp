#include "common/log/HostExecutable.h"

#include <filesystem>
#include <system_error>

namespace logging {
namespace {

// The executable does not change while the process runs, so it is read once, on first use.
const std::filesystem::path& HostExecutablePath() {
  static const std::filesystem::path path = [] {
    std::error_code error;
    auto resolved = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : resolved;
  }();
  return path;
}

}  // namespace

const std::string& HostExecutableFolder() {
  static const std::string folder = HostExecutablePath().parent_path().string();
  return folder;
}

const std::string& HostExecutableStem() {
  static const std::string stem = HostExecutablePath().stem().string();
  return stem;
}

}  // namespace logging
