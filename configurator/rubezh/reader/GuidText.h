#pragma once

#include <string>
#include <string_view>

namespace rubezh {

// Removes every "{" and "}" wherever they stand; nothing else changes, letter case included.
// Equipment identifiers are compared in this form, exactly.
std::string StripGuidBraces(std::string_view text);

// Whether the text has the shape of a GUID without braces: 36 characters with "-" as the 9th,
// 14th, 19th and 24th. The other characters are not checked.
bool IsBracelessGuidShape(std::string_view text);

}  // namespace rubezh
