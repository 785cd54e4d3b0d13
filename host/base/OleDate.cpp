/*
 * Converts between system-clock time points and automation dates through the local calendar. The
 * time point is split into whole seconds and microseconds, the seconds are broken into local date
 * and time by localtime_r, and DaysFromCivil turns that date into a day count. FormatOleDate runs
 * the other way on plain arithmetic: it rounds to milliseconds, splits into days and time of day,
 * and rebuilds the date with CivilFromDays.
 */
#include "host/base/OleDate.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace host {

namespace {

// Days between 1899-12-30 and 1970-01-01.
constexpr long long kUnixEpochInOleDays = 25569;
constexpr double kSecondsPerDay = 86400.0;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
  // Counting from March puts February's leap day at the end of the year, so January and February
  // belong to the previous year.
  year -= month <= 2;
  // Floors the division for negative years, so each era is a 400-year block starting at a multiple
  // of 400.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

struct CivilDate {
  long long year;
  unsigned month;
  unsigned day;
};

CivilDate CivilFromDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  return {static_cast<long long>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

}  // namespace

DATE ToOleDate(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto sinceEpoch = time.time_since_epoch();
  const std::time_t seconds = duration_cast<std::chrono::seconds>(sinceEpoch).count();
  const double fraction =
      duration_cast<microseconds>(sinceEpoch - duration_cast<std::chrono::seconds>(sinceEpoch))
          .count() /
      1e6;
  std::tm local{};
  // localtime_r fills the caller's tm, so concurrent callers never share a static result.
  localtime_r(&seconds, &local);
  const long long days =
      DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                    static_cast<unsigned>(local.tm_mday));
  const double secondOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  // Example: 1970-01-01 12:00:00 local gives days 0 and secondOfDay 43200, so the result is
  // 25569.5.
  return static_cast<double>(days + kUnixEpochInOleDays) + secondOfDay / kSecondsPerDay;
}

DATE OleDateNow() {
  return ToOleDate(std::chrono::system_clock::now());
}

std::string FormatOleDate(DATE date) {
  // Rounding to whole milliseconds first turns 0.9996 s into the next whole second rather than
  // printing 1000 ms.
  long long milliseconds = std::llround(date * kSecondsPerDay * 1000.0);
  const long long msPerDay = 86400LL * 1000;
  long long days = milliseconds / msPerDay;
  long long msOfDay = milliseconds % msPerDay;
  // Division truncates toward zero, so a negative count needs its remainder moved into range and
  // the day stepped back.
  if (msOfDay < 0) {
    msOfDay += msPerDay;
    --days;
  }
  const CivilDate civil = CivilFromDays(days - kUnixEpochInOleDays);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld.%03lld", civil.year,
                civil.month, civil.day, msOfDay / 3600000, msOfDay / 60000 % 60,
                msOfDay / 1000 % 60, msOfDay % 1000);
  return text;
}

}  // namespace host
