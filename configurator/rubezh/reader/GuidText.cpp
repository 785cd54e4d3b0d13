/*
 * Works on GUID text: one function copies everything but braces into a presized buffer, and the
 * other checks a braceless GUID's length and dash places, counted in UTF-8 characters.
 */
#include "configurator/rubezh/reader/GuidText.h"

#include "common/text/Utf8.h"

namespace rubezh {

std::string StripGuidBraces(std::string_view text) {
  std::string result(text.size(), '\0');
  std::size_t length = 0;
  for (char c : text)
    if (c != '{' && c != '}')
      result[length++] = c;
  result.resize(length);
  return result;
}

bool IsBracelessGuidShape(std::string_view text) {
  // Characters, not bytes: a name of 36 characters may hold Cyrillic letters.
  if (text::Utf8Length(text) != 36)
    return false;
  for (std::size_t position : {8, 13, 18, 23}) {
    // The byte offset where character `position` (0-based) starts, so 8 finds the 9th character.
    const std::size_t offset = text::Utf8Left(text, position).size();
    if (text[offset] != '-')
      return false;
  }
  return true;
}

}  // namespace rubezh
