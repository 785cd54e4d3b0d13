/*
 * Tests ParseDecimal on the texts it must accept and refuse: an optional single sign and decimal
 * digits that fill the whole text and fit a signed 32-bit value, with std::nullopt for anything
 * else. Each case goes through both the string_view overload and the zero-terminated one, and a
 * separate test shows that a NUL inside a view does not end the number.
 */
#include "common/text/Decimal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct DecimalCase {
  const char* description;
  const char* text;
  std::optional<std::int32_t> value;
};

TEST(ParseDecimal, AcceptsSignedDecimalThirtyTwoBitNumbersOnly) {
  const DecimalCase cases[] = {
      {"zero", "0", 0},
      {"digits", "123", 123},
      {"four digits", "1500", 1500},
      {"minus sign", "-5", -5},
      {"plus sign", "+7", 7},
      {"leading zeros", "007", 7},
      {"largest value", "2147483647", 2147483647},
      {"smallest value", "-2147483648", -2147483647 - 1},
      {"one past the largest", "2147483648", std::nullopt},
      {"far out of range", "99999999999999999999", std::nullopt},
      {"empty", "", std::nullopt},
      {"minus alone", "-", std::nullopt},
      {"plus alone", "+", std::nullopt},
      {"two signs", "+-5", std::nullopt},
      {"two signs, the other order", "-+5", std::nullopt},
      {"letters after the digits", "12a", std::nullopt},
      {"more letters after the digits", "12abc", std::nullopt},
      {"leading space", " 12", std::nullopt},
      {"trailing space", "12 ", std::nullopt},
      {"exponent", "1e3", std::nullopt},
      {"hexadecimal", "0x1F", std::nullopt},
      {"a letter", "x", std::nullopt},
  };
  for (const DecimalCase& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(text::ParseDecimal(std::string_view(c.text)), c.value) << '"' << c.text << '"';
    // Passing c.text as a const char* selects the zero-terminated overload.
    EXPECT_EQ(text::ParseDecimal(c.text), c.value) << '"' << c.text << "\" (zero-terminated)";
  }
}

TEST(ParseDecimal, TextThatGoesOnAfterAZeroIsNotANumber) {
  // The view holds 4 bytes, so the NUL and the 3 after it count as text following the digits.
  const std::string withZero = std::string("12") + '\0' + "3";
  EXPECT_EQ(text::ParseDecimal(std::string_view(withZero)), std::nullopt);
}

}  // namespace
