#include "common/text/GuidText.h"

#include <algorithm>
#include <iterator>

#include "common/text/Utf8.h"

namespace text {

std::string StripGuidBraces(std::string_view text) {
  std::string stripped;
  stripped.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(stripped),
               [](char c) { return c != '{' && c != '}'; });
  return stripped;
}

bool IsBracelessGuidShape(std::string_view text) {
  // Characters, not bytes: a name of 36 characters may hold Cyrillic letters.
  if (Utf8Length(text) != 36)
    return false;
  for (std::size_t position : {8, 13, 18, 23}) {
    const std::size_t offset = Utf8Left(text, position).size();
    if (text[offset] != '-')
      return false;
  }
  return true;
}

}  // namespace text
