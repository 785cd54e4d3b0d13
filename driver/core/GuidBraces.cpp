/*
 * Copies the text without its brace characters and keeps every other character in its order; an
 * empty text gives an empty string.
 */
#include "driver/core/GuidBraces.h"

#include <algorithm>

namespace pyravex {

std::string StripGuidBraces(std::string_view text) {
  std::string stripped;
  stripped.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(stripped),
               [](char c) { return c != '{' && c != '}'; });
  return stripped;
}

}  // namespace pyravex
