/*
 * Converts a local moment to an automation date by counting whole days from the epoch in kEpoch
 * with std::chrono, then adding the time of day as a fraction of 86,400,000 ms.
 */
#include "driver/protocol/AutomationDate.h"

#include <chrono>

namespace pyravex {

DATE ToAutomationDate(const logging::LocalDateTime& moment) {
  using namespace std::chrono;
  constexpr sys_days kEpoch = year{1899} / December / 30;
  const sys_days day = year{moment.year} / month{static_cast<unsigned>(moment.month)} /
                       std::chrono::day{static_cast<unsigned>(moment.day)};
  constexpr double kMillisecondsPerDay = 86'400'000.0;
  const double timeOfDay =
      ((moment.hour * 60.0 + moment.minute) * 60.0 + moment.second) * 1000.0 + moment.millisecond;
  // For example, one day after the epoch at 06:00:00.000 gives 1 + 21,600,000 / 86,400,000 = 1.25.
  return static_cast<double>((day - kEpoch).count()) + timeOfDay / kMillisecondsPerDay;
}

DATE NowAsAutomationDate() {
  return ToAutomationDate(logging::LocalDateTime::Now());
}

}  // namespace pyravex
