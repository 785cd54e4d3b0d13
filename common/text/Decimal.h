#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

// A decimal 32-bit number as FireSec documents, configuration files and the host's network texts
// write it: an optional "+" or "-" followed by digits, nothing else. Empty text, other characters
// (spaces included) and values outside the 32-bit range give nullopt; each caller decides what an
// unreadable number means.
std::optional<std::int32_t> ParseDecimal(std::string_view text);
// The same for a zero-terminated text (an XML attribute value), read without measuring it first.
std::optional<std::int32_t> ParseDecimal(const char* text);

}  // namespace text
