/*
 * Each log line is formatted with a local time of day to the millisecond and written and flushed
 * under `mutex_`, so lines from concurrent threads stay whole.
 */
#include "peer/PeerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace peer {

namespace {

std::string TimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The milliseconds within the current second: an epoch count ending in 1234 ms gives 234.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  // localtime_r fills the caller's struct rather than a shared static one.
  localtime_r(&seconds, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  return text;
}

}  // namespace

void PeerLog::Write(std::string_view line) {
  try {
    std::lock_guard lock(mutex_);
    if (!out_)
      return;
    *out_ << "firesec-sim " << TimeOfDay() << ' ' << line << std::endl;
  } catch (...) {
    // A log that cannot be written must not take the simulator down.
  }
}

}  // namespace peer
