#include "common/posix/StopSignals.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace posix {

StopSignals::StopSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
}

StopSignals::~StopSignals() {
  // A request that came while the program was already stopping has been served by that stop.
  const timespec none{0, 0};
  while (sigtimedwait(&signals_, nullptr, &none) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int StopSignals::Wait(std::optional<double> seconds) const {
  using Clock = std::chrono::steady_clock;
  const auto deadline = seconds ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(*seconds))
                                : Clock::time_point::max();
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline)
      return 0;
    // Wake at least hourly, so that the remaining time always fits a timespec.
    const auto wait = std::min<Clock::duration>(deadline - now, std::chrono::hours(1));
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(wait);
    const timespec timeout{
        static_cast<time_t>(whole.count()),
        static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(wait - whole).count())};
    if (const int signal = sigtimedwait(&signals_, nullptr, &timeout); signal > 0)
      return signal;
  }
}

std::string_view StopSignals::Name(int signal) {
  return signal == SIGINT ? "SIGINT" : "SIGTERM";
}

}  // namespace posix
