/*
 * Parses a whole text as a signed 32-bit decimal with std::from_chars; leftover characters, an
 * empty text and out-of-range values give nullopt.
 */
#include "configurator/rubezh/reader/DecimalText.h"

#include <charconv>

namespace rubezh {

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  // from_chars takes a "-" but not a "+".
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    // Without this check, "+-5" would be read as -5.
    if (text.starts_with('-'))
      return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

}  // namespace rubezh
