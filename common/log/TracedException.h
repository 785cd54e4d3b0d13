#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace logging {

// The base of the exceptions this system throws. It records the call stack at the point where
// it is created (the throw site), so that a catch-all point can log where a fault arose: see
// LogCaughtException(). Only return addresses are taken here; they are turned into function,
// file and line when the exception is logged.
class TracedException : public std::runtime_error {
 public:
  explicit TracedException(const std::string& message);

  // Return addresses, innermost first, starting at the code that created the exception.
  const std::vector<const void*>& StackFrames() const noexcept { return *frames_; }

 private:
  // Shared so that copying the exception (as throwing may) never allocates or throws.
  std::shared_ptr<const std::vector<const void*>> frames_;
};

}  // namespace logging
