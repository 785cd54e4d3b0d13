/*
 * Checks the log's time text and local time conversion. DateTimeText gives "dd.MM.yyyy hh:mm:ss",
 * or only the date when every time field including milliseconds is zero. LongTimeText always gives
 * the time.
 */
#include "common/log/DateTimeText.h"

#include <gtest/gtest.h>

#include <ctime>

#include "testing/ScopedEnvironment.h"

namespace logging {
namespace {

// The moment's fields run year, month, day, hour, minute, second, millisecond, as the expected
// texts show.
struct FormatCase {
  const char* description;
  LocalDateTime moment;
  const char* dateTime;
  const char* longTime;
};

TEST(DateTimeTextTest, FormatsRussianShortDateAndLongTime) {
  const FormatCase cases[] = {
      {"single-digit fields are zero-padded",
       {2024, 3, 5, 7, 8, 9, 0},
       "05.03.2024 07:08:09",
       "07:08:09"},
      {"24-hour clock, last moment of a day",
       {1999, 11, 30, 23, 59, 59, 999},
       "30.11.1999 23:59:59",
       "23:59:59"},
      {"exactly midnight gives the date alone",
       {2024, 12, 31, 0, 0, 0, 0},
       "31.12.2024",
       "00:00:00"},
      {"a millisecond past midnight keeps the time",
       {2024, 1, 1, 0, 0, 0, 1},
       "01.01.2024 00:00:00",
       "00:00:00"},
      {"midnight with seconds is not midnight",
       {2024, 1, 1, 0, 0, 1, 0},
       "01.01.2024 00:00:01",
       "00:00:01"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(DateTimeText(c.moment), c.dateTime);
    EXPECT_EQ(LongTimeText(c.moment), c.longTime);
  }
}

// The scoped TZ is reread by tzset, so From converts under a fixed offset whatever the machine's
// zone is.
TEST(DateTimeTextTest, BreaksATimePointIntoLocalFields) {
  // A POSIX zone rule (UTC+3, no daylight saving) needs no time zone database.
  pyravex::testkit::ScopedEnvironment zone("TZ", "MSK-3");
  ::tzset();
  using namespace std::chrono;
  // 2024-03-05 04:08:09.005 UTC is 07:08:09.005 in Moscow (UTC+3).
  const auto moment =
      sys_days{year{2024} / 3 / 5} + hours{4} + minutes{8} + seconds{9} + milliseconds{5};
  // The five milliseconds below the second survive the conversion while the text shows only whole
  // seconds.
  const LocalDateTime local = LocalDateTime::From(moment);
  EXPECT_EQ(DateTimeText(local), "05.03.2024 07:08:09");
  EXPECT_EQ(local.millisecond, 5);
}

}  // namespace
}  // namespace logging
