/*
 * Checks ToAutomationDate: whole days counted from 30 December 1899, plus the time of day as a
 * fraction, so noon on 1 March 2024 adds 0.5 to give 45352.5.
 */
#include <gtest/gtest.h>

#include "driver/protocol/AutomationDate.h"

namespace pyravex {
namespace {

TEST(AutomationDateTest, DaysSinceTheEndOf1899WithTheTimeAsFraction) {
  struct Case {
    logging::LocalDateTime Moment;
    double Expected;
  };
  const Case cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
      {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
      {{2024, 3, 1, 12, 0, 0, 0}, 45352.5},
      {{2026, 12, 12, 6, 30, 15, 500}, 46368.27101273148},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ToAutomationDate(c.Moment), c.Expected, 1e-9) << c.Expected;
}

}  // namespace
}  // namespace pyravex
