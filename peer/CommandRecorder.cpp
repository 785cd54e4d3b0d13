/*
 * Writes each received command as one escaped line to a file truncated on opening, flushing every
 * line.
 */
#include "peer/CommandRecorder.h"

#include <stdexcept>

#include "common/text/Escape.h"

namespace peer {

CommandRecorder::CommandRecorder(const std::filesystem::path& path)
    : out_(path, std::ios::binary | std::ios::trunc) {
  if (!out_)
    throw std::runtime_error(path.string() + ": cannot be written");
}

void CommandRecorder::Record(std::string_view command) {
  // Escaped before locking, so the mutex guards only the write.
  const std::string line = text::EscapeLine(command) + '\n';
  std::lock_guard lock(mutex_);
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.flush();
}

}  // namespace peer
