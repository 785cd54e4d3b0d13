/*
 * Parses signed decimal text into a 32-bit integer; both overloads share one reader and differ
 * only in how the end is found, by length or by zero terminator.
 */
#include "common/text/Decimal.h"

#include <limits>

namespace text {
namespace {

// Reads the number that starts at `text` and ends where `atEnd` says.
template <class AtEnd>
std::optional<std::int32_t> ReadDecimal(const char* text, AtEnd atEnd) {
  bool negative = false;
  if (!atEnd(text) && (*text == '+' || *text == '-')) {
    negative = *text == '-';
    ++text;
  }
  if (atEnd(text))
    return std::nullopt;
  // kLimit is 2147483648 so that the magnitude of the lowest value survives the loop:
  // "-2147483648" is accepted, while "+2147483648" is rejected only after the sign is applied.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; !atEnd(text); ++text) {
    if (*text < '0' || *text > '9')
      return std::nullopt;
    value = value * 10 + (*text - '0');
    if (value > kLimit)
      return std::nullopt;
  }
  value = negative ? -value : value;
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  if (text.empty())
    return std::nullopt;
  const char* end = text.data() + text.size();
  return ReadDecimal(text.data(), [end](const char* at) { return at == end; });
}

std::optional<std::int32_t> ParseDecimal(const char* text) {
  return ReadDecimal(text, [](const char* at) { return *at == '\0'; });
}

}  // namespace text
