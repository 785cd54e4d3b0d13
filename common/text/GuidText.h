#pragma once

#include <string>
#include <string_view>

// GUIDs as the FireSec documents and configuration files write them. Equipment identifiers are
// compared without braces, exactly: letter case is kept.
namespace text {

// Removes every "{" and "}" wherever they stand; nothing else changes, letter case included.
std::string StripGuidBraces(std::string_view text);

// Whether the text has the shape of a GUID without braces: 36 characters with "-" as the 9th,
// 14th, 19th and 24th. The other characters are not checked.
bool IsBracelessGuidShape(std::string_view text);

}  // namespace text
