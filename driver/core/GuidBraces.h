#pragma once

#include <string>
#include <string_view>

namespace pyravex {

// Equipment identifiers are compared without braces: every "{" and "}" is removed, wherever it
// stands in the text.
std::string StripGuidBraces(std::string_view text);

}  // namespace pyravex
