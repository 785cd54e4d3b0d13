#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace peer {

// Writes every command the simulator receives to a file, one line per command, in the order they
// arrived, flushed at once so that a test can read the file while the simulator runs. Commands
// carry no line ends; should one arrive with a backslash, carriage return or line feed, these are
// written as "\\", "\r" and "\n" so that it still takes exactly one line.
//
// Any HTTP thread may call Record; `mutex_` keeps lines whole and in order.
class CommandRecorder {
 public:
  // Creates or truncates the file. Throws std::runtime_error when it cannot be opened.
  explicit CommandRecorder(const std::filesystem::path& path);

  void Record(std::string_view command);

 private:
  std::mutex mutex_;
  std::ofstream out_;  // guarded by mutex_
};

}  // namespace peer
