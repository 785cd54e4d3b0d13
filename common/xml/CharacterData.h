#pragma once

#include <string>
#include <string_view>

namespace xml {

// Appends `text` as the character data of an element, byte for byte as SaveText writes a text
// node: "&", "<" and ">" as entities, control characters other than tab, line feed and carriage
// return as decimal character references, everything else as it is; a zero character ends the
// text. For text written often enough that building a DOM to serialise it would dominate.
void AppendCharacterData(std::string& out, std::string_view text);

}  // namespace xml
