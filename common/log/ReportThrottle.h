#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace logging {

// Lets one report of a recurring failure through per interval, so that a failure repeated on
// every request (a full disk under a stream of notifications) cannot flood the diagnostic log.
// Not thread-safe: its owner's lock guards it.
class ReportThrottle {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit ReportThrottle(std::chrono::steady_clock::duration interval) : interval_(interval) {}

  // For a failure at `now`: how many failures were held back since the last report when this one
  // is to be reported, or nothing when it is to be held back.
  std::optional<std::size_t> Report(TimePoint now) {
    if (lastReport_ && now - *lastReport_ < interval_) {
      ++heldBack_;
      return std::nullopt;
    }
    lastReport_ = now;
    const std::size_t heldBack = heldBack_;
    heldBack_ = 0;
    return heldBack;
  }

 private:
  const std::chrono::steady_clock::duration interval_;
  std::optional<TimePoint> lastReport_;
  std::size_t heldBack_ = 0;
};

}  // namespace logging
