#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "driver/core/Decimal.h"
#include "driver/core/GuidBraces.h"
#include "driver/protocol/AutomationDate.h"

namespace pyravex {
namespace {

TEST(StripGuidBracesTest, RemovesEveryBraceWherever) {
  struct Case {
    const char* Text;
    const char* Stripped;
  };
  const Case cases[] = {
      {"{6E96690B-58D6-4188-8D95-00144FE7178F}", "6E96690B-58D6-4188-8D95-00144FE7178F"},
      {"6E96690B-58D6-4188-8D95-00144FE7178F", "6E96690B-58D6-4188-8D95-00144FE7178F"},
      {"AB{CD}EF", "ABCDEF"},
      {"}}{{", ""},
      {"", ""},
      {"{Зона}", "Зона"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripGuidBraces(c.Text), c.Stripped) << c.Text;
}

TEST(ParseDecimalTest, AcceptsSignedDecimalThirtyTwoBitOnly) {
  struct Case {
    const char* Text;
    std::optional<std::int32_t> Value;
  };
  const Case cases[] = {
      {"0", 0},
      {"1500", 1500},
      {"-5", -5},
      {"+7", 7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"+-5", std::nullopt},
      {"12a", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"0x1F", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimal(std::string_view(c.Text)), c.Value) << '"' << c.Text << '"';
    EXPECT_EQ(ParseDecimal(c.Text), c.Value) << '"' << c.Text << '"' << " (zero-terminated)";
  }
  // A text that goes on after a zero is not a number.
  const std::string withZero = std::string("12") + '\0' + "3";
  EXPECT_EQ(ParseDecimal(std::string_view(withZero)), std::nullopt);
  EXPECT_EQ(ParseDecimal("99999999999999999999"), std::nullopt);
}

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
