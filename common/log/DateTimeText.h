#pragma once

#include <chrono>
#include <string>

// The date-time texts that users read in logs. The users run Russian regional settings, so every
// date and time shown to them is formatted here, in one place: short date "DD.MM.YYYY", long time
// "HH:MM:SS".
namespace logging {

// A moment in the process's local time zone, broken into its fields.
struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  static LocalDateTime Now();
  static LocalDateTime From(std::chrono::system_clock::time_point moment);
};

// "DD.MM.YYYY".
std::string ShortDateText(const LocalDateTime& moment);

// "HH:MM:SS".
std::string LongTimeText(const LocalDateTime& moment);

// Short date, a space, long time; only the date at exactly midnight (the time part is empty then).
std::string DateTimeText(const LocalDateTime& moment);

}  // namespace logging
