#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rubezh {

// A 32-bit signed decimal number: an optional "+" or "-" and digits, nothing else, in range.
std::optional<std::int32_t> ParseDecimal(std::string_view text);

}  // namespace rubezh
