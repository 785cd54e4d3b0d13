#pragma once

#include <optional>
#include <string>
#include <string_view>

// Escaping of text that goes inside markup or inside one line of a line-based file or message.
namespace text {

// The double quote, ampersand, less-than and greater-than replaced by their XML escapes; fit for
// element text and for quoted attribute values.
std::string EscapeXml(std::string_view text);

// The text as one line: a backslash, carriage return and line feed become "\\", "\r" and "\n", and
// every character of `alsoEscaped` (a separator of the format, such as "=") gets a backslash before
// it. `alsoEscaped` holds neither "n" nor "r".
std::string EscapeLine(std::string_view text, std::string_view alsoEscaped = {});

// The inverse of EscapeLine with the same `alsoEscaped`; nullopt when a backslash ends the text or
// stands before a character that EscapeLine never writes after one.
std::optional<std::string> UnescapeLine(std::string_view text, std::string_view alsoEscaped = {});

}  // namespace text
