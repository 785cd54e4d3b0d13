#pragma once

#include <signal.h>

#include <optional>
#include <string_view>

namespace posix {

// SIGINT and SIGTERM as requests to stop a program cleanly. Constructed on the main thread before
// any other thread starts, it blocks both in that thread and so in every thread started after it;
// Wait then takes them on whichever thread calls it. The destructor drops the requests still
// pending (the program is stopping already) and unblocks them again.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Waits for a stop signal, or until `seconds` (when given) have passed: the signal that came,
  // or 0 when the time was up first.
  int Wait(std::optional<double> seconds) const;

  // "SIGINT" or "SIGTERM".
  static std::string_view Name(int signal);

 private:
  sigset_t signals_{};
  sigset_t previous_{};
};

}  // namespace posix
