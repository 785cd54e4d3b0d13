#pragma once

#include <signal.h>

#include <chrono>
#include <optional>
#include <string>

namespace host::run {

// SIGINT and SIGTERM as requests to stop cleanly. Constructed on the main thread before any other
// thread starts, it blocks both in that thread and so in every thread started after it; Wait then
// takes them on whichever thread calls it. The destructor drops the requests still pending (the
// program is stopping already) and unblocks them again.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Returns why the program should stop: a signal arrived, or `seconds` (when given) passed.
  std::string Wait(std::optional<double> seconds) const;

 private:
  sigset_t signals_{};
  sigset_t previous_{};
};

}  // namespace host::run
