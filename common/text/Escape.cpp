/*
 * Escapes text for XML and for single-line formats, and reverses the line escape. Each function
 * makes one pass over the text, appending to a string reserved at the input size, since most
 * characters come through unchanged.
 */
#include "common/text/Escape.h"

namespace text {

std::string EscapeXml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '"':
        escaped += "&quot;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string EscapeLine(std::string_view text, std::string_view alsoEscaped) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      // A backslash is escaped even when alsoEscaped is empty. With alsoEscaped "=", the text a=b
      // plus a line feed becomes a\=b\n.
      if (c == '\\' || alsoEscaped.find(c) != std::string_view::npos)
        escaped += '\\';
      escaped += c;
    }
  }
  return escaped;
}

std::optional<std::string> UnescapeLine(std::string_view text, std::string_view alsoEscaped) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      plain += text[i];
      continue;
    }
    // A backslash as the last character has nothing after it to unescape, so the whole text is
    // rejected.
    if (++i == text.size())
      return std::nullopt;
    const char c = text[i];
    if (c == 'n') {
      plain += '\n';
    } else if (c == 'r') {
      plain += '\r';
    } else if (c == '\\' || alsoEscaped.find(c) != std::string_view::npos) {
      plain += c;
    } else {
      return std::nullopt;
    }
  }
  return plain;
}

}  // namespace text
