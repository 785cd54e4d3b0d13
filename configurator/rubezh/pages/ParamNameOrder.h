#pragma once

#include <string>
#include <string_view>

namespace pyratune {

// The order of the rows of a device's parameter list: by name, byte by byte in windows-1251,
// with only the Latin capitals A-Z taken as lower case. Cyrillic letters keep their case, so
// capitals come before small letters there ("Яблоко" before "адрес"), and Latin names come before
// Cyrillic ones, as on the Windows side where the parameter names come from. Thread-safe.

// The bytes the order compares: `name` (UTF-8) in windows-1251 with A-Z lowered.
std::string ParamNameKey(std::string_view name);

// Whether the row named `a` goes before the row named `b`.
bool ParamNameBefore(std::string_view a, std::string_view b);

}  // namespace pyratune
