/*
 * Splits a range text at its first dash and reads the leading decimal number of each side.
 */
#include "configurator/framework/AddressRange.h"

#include <algorithm>
#include <limits>

namespace pyratune {

namespace {

std::int64_t LeadingNumber(std::string_view text) {
  if (text.empty())
    return -1;
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      break;
    // Clamping at every digit stops the value from overflowing: "99999999999" stops at 2147483647.
    value = std::min(value * 10 + (c - '0'), kLargest);
  }
  return value;
}

}  // namespace

TAddressRange ParseAddressRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  const std::string_view last = dash == std::string_view::npos ? text : text.substr(dash + 1);
  // For "3-7", the whole text yields 3 and the text after the dash yields 7.
  return {LeadingNumber(text), LeadingNumber(last)};
}

}  // namespace pyratune
