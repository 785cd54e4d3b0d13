#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pyravex {

// A decimal 32-bit number as the FireSec integration client and the host's network texts write
// it: an optional sign followed by digits, nothing else. Empty text, other characters and values
// outside the 32-bit range give nullopt; each caller decides what an unreadable number means.
std::optional<std::int32_t> ParseDecimal(std::string_view text);
// The same for a zero-terminated text (an XML attribute value), read without measuring it first.
std::optional<std::int32_t> ParseDecimal(const char* text);

}  // namespace pyravex
