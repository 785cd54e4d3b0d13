// The small readings of what the FireSec integration client pushes: the state event rule, event
// times, the event code bytes, and the name of a notification dump.

#include <gtest/gtest.h>

#include <climits>

#include "driver/protocol/EventList.h"
#include "driver/protocol/Notification.h"
#include "driver/protocol/StateNotifications.h"

namespace pyravex {
namespace {

TEST(StateEventCodeTest, FollowsTheStateEventRule) {
  struct Case {
    const char* description;
    LONG stateId;
    bool added;
    std::optional<LONG> code;
  };
  // Ids 0, 100, 120 and 240 post nothing either way, while 121 and 130 post themselves when added.
  // A removed positive id posts the id plus 255, as 130 gives 385; for INT_MAX the sum wraps to
  // INT_MIN + 254. Negative ids are posted unchanged in both directions.
  const Case cases[] = {
      {"0 posts nothing", 0, true, std::nullopt},
      {"100 posts nothing", 100, true, std::nullopt},
      {"120 posts nothing", 120, false, std::nullopt},
      {"240 posts nothing", 240, true, std::nullopt},
      {"240 gone posts nothing either", 240, false, std::nullopt},
      {"121 appeared posts itself", 121, true, 121},
      {"130 appeared posts itself", 130, true, 130},
      {"130 gone posts 385", 130, false, 385},
      {"a negative id is posted as it is", -5, true, -5},
      {"also when it went away", -5, false, -5},
      {"the largest id wraps in 32 bits when it went away", INT_MAX, false, INT_MIN + 254},
  };
  // StateEventCode returns an optional, and nullopt means no event is posted for that change.
  for (const Case& c : cases)
    EXPECT_EQ(StateEventCode(c.stateId, c.added), c.code) << c.description;
}

TEST(ParseEventTimeTest, ReadsOnlyAValidDayMonthYearTime) {
  const std::optional<logging::LocalDateTime> read = ParseEventTime("05.03.2024 17:08:09");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->day, 5);
  EXPECT_EQ(read->month, 3);
  EXPECT_EQ(read->year, 2024);
  EXPECT_EQ(read->hour, 17);
  EXPECT_EQ(read->minute, 8);
  EXPECT_EQ(read->second, 9);
  EXPECT_EQ(read->millisecond, 0);

  // Only the fixed DD.MM.YYYY HH:MM:SS form is read, with two-digit day, month, hour, minute and
  // second, a four-digit year and a real calendar date; the read leaves milliseconds at 0.
  const char* unreadable[] = {
      "",
      "5.03.2024 17:08:09",    // one-digit day
      "05.03.24 17:08:09",     // two-digit year
      "05-03-2024 17:08:09",   // other separators
      "31.02.2024 10:00:00",   // no such day
      "05.13.2024 10:00:00",   // no such month
      "05.03.2024 24:00:00",   // 24-hour clock
      "05.03.2024 10:60:00",   // no such minute
      "05.03.2024 10:00:00 ",  // trailing text
      "05.03.2024T10:00:00",   // other separator
      "0a.03.2024 10:00:00",   // not a digit
  };
  for (const char* text : unreadable)
    EXPECT_FALSE(ParseEventTime(text)) << '"' << text << '"';
}

TEST(ReadEventCodeBytesTest, ReadsCharacters1To2And16To17AsHexadecimal) {
  struct Case {
    const char* description;
    const char* rawData;
    unsigned first;
    unsigned second;
  };
  // In "38 00 00 00 00 04" the pairs at offsets 0-1 and 15-16 are 38 and 04. A pair that is cut
  // short or missing reads 0, and a pair that is not two hexadecimal digits reads 0 without
  // affecting the other pair.
  const Case cases[] = {
      {"pairs separated by spaces", "38 00 00 00 00 04 00", 0x38, 0x04},
      {"lower-case digits", "8a 00 00 00 00 ff", 0x8A, 0xFF},
      {"a text that ends before the second pair", "35 00 00", 0x35, 0},
      {"a text that reaches only half of the second pair", "35 00 00 00 00 0", 0x35, 0},
      {"empty", "", 0, 0},
      {"a pair that is not hexadecimal counts as 0", "zz 00 00 00 00 12", 0, 0x12},
      {"a sign is no hexadecimal digit", "-1 00 00 00 00 +1", 0, 0},
  };
  for (const Case& c : cases) {
    const EventCodeBytes bytes = ReadEventCodeBytes(c.rawData);
    EXPECT_EQ(bytes.First, c.first) << c.description;
    EXPECT_EQ(bytes.Second, c.second) << c.description;
  }
}

TEST(NotificationDumpNameTest, IsTheTimeStampWithMilliseconds) {
  logging::LocalDateTime moment;
  moment.year = 2024;
  moment.month = 3;
  moment.day = 5;
  moment.hour = 7;
  moment.minute = 8;
  moment.second = 9;
  moment.millisecond = 42;
  // Every field is zero-padded, and both the date and the time are joined by hyphens, so 7:08:09
  // with 42 ms becomes 07-08-09 (042).
  EXPECT_EQ(NotificationDumpName(moment), "2024-03-05 07-08-09 (042).xml");
}

}  // namespace
}  // namespace pyravex
