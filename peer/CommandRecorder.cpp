#include "peer/CommandRecorder.h"

#include <stdexcept>

namespace peer {

CommandRecorder::CommandRecorder(const std::filesystem::path& path)
    : out_(path, std::ios::binary | std::ios::trunc) {
  if (!out_)
    throw std::runtime_error(path.string() + ": cannot be written");
}

std::string CommandRecorder::Escape(std::string_view command) {
  std::string line;
  line.reserve(command.size());
  for (char c : command) {
    switch (c) {
      case '\\':
        line += "\\\\";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\n':
        line += "\\n";
        break;
      default:
        line += c;
    }
  }
  return line;
}

void CommandRecorder::Record(std::string_view command) {
  const std::string line = Escape(command) + '\n';
  std::lock_guard lock(mutex_);
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.flush();
}

}  // namespace peer
