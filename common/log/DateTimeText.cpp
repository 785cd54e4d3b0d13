/*
 * Breaks a system-clock moment into local calendar fields and formats them as the short date and
 * long time texts that the logs show.
 */
#include "common/log/DateTimeText.h"

#include <cstdio>
#include <ctime>

namespace logging {

LocalDateTime LocalDateTime::Now() {
  return From(std::chrono::system_clock::now());
}

LocalDateTime LocalDateTime::From(std::chrono::system_clock::time_point moment) {
  const auto sinceEpoch = moment.time_since_epoch();
  // floor rather than truncation: for a moment before the epoch the seconds round down, so the
  // millisecond remainder stays within 0 to 999.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  std::tm fields{};
  // The reentrant form fills the caller's own fields, so concurrent callers do not share a static
  // buffer.
  localtime_r(&whole, &fields);

  LocalDateTime result;
  // std::tm counts years from 1900 and months from 0.
  result.year = fields.tm_year + 1900;
  result.month = fields.tm_mon + 1;
  result.day = fields.tm_mday;
  result.hour = fields.tm_hour;
  result.minute = fields.tm_min;
  result.second = fields.tm_sec;
  result.millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count());
  return result;
}

std::string ShortDateText(const LocalDateTime& moment) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", moment.day, moment.month, moment.year);
  return text;
}

std::string LongTimeText(const LocalDateTime& moment) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", moment.hour, moment.minute, moment.second);
  return text;
}

std::string DateTimeText(const LocalDateTime& moment) {
  const bool exactlyMidnight =
      moment.hour == 0 && moment.minute == 0 && moment.second == 0 && moment.millisecond == 0;
  if (exactlyMidnight)
    return ShortDateText(moment);
  return ShortDateText(moment) + " " + LongTimeText(moment);
}

}  // namespace logging
