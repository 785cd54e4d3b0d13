#include "common/text/GuidText.h"

#include <algorithm>

#include "common/text/Utf8.h"

namespace text {

std::string StripGuidBraces(std::string_view text) {
  // Every device of a site has an identifier, nearly always braced at its ends only: that case
  // costs one copy and a scan.
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
    text = text.substr(1, text.size() - 2);
  std::string stripped(text);
  std::erase_if(stripped, [](char c) { return c == '{' || c == '}'; });
  return stripped;
}

bool IsBracelessGuidShape(std::string_view text) {
  // Characters, not bytes: a name of 36 characters may hold Cyrillic letters. No character takes
  // less than a byte, so a shorter text is told without counting (most names a caller checks are).
  if (text.size() < 36 || Utf8Length(text) != 36)
    return false;
  for (std::size_t position : {8, 13, 18, 23}) {
    const std::size_t offset = Utf8Left(text, position).size();
    if (text[offset] != '-')
      return false;
  }
  return true;
}

}  // namespace text
