#include "driver/core/Decimal.h"

#include <charconv>

namespace pyravex {

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  // from_chars reads a minus sign itself but no plus sign.
  const bool plus = text.starts_with('+');
  if (plus)
    text.remove_prefix(1);
  if (text.empty() || (plus && text.front() == '-'))
    return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

}  // namespace pyravex
