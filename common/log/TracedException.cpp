#include "common/log/TracedException.h"

#include <boost/stacktrace.hpp>

namespace logging {
namespace {

constexpr std::size_t kMaxFrames = 64;

// Skips its own frame and the constructor's, so the stack starts at whoever creates the
// exception; kept out of line so that the count of skipped frames holds.
[[gnu::noinline]] std::shared_ptr<const std::vector<const void*>> CaptureCallerStack() {
  const boost::stacktrace::stacktrace stack(2, kMaxFrames);
  auto frames = std::make_shared<std::vector<const void*>>();
  frames->reserve(stack.size());
  for (const boost::stacktrace::frame& frame : stack)
    frames->push_back(frame.address());
  return frames;
}

}  // namespace

TracedException::TracedException(const std::string& message)
    : std::runtime_error(message), frames_(CaptureCallerStack()) {}

}  // namespace logging
