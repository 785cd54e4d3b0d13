/*
 * Tests two GUID text helpers: StripGuidBraces, which removes every brace anywhere in the text and
 * leaves all other characters, letter case included, unchanged; and IsBracelessGuidShape, which
 * checks only the layout of a braceless GUID (36 characters with dashes at the four fixed
 * positions) and not whether the other characters are hexadecimal.
 */
#include "common/text/GuidText.h"

#include <gtest/gtest.h>

namespace {

struct StripCase {
  const char* description;
  const char* text;
  const char* stripped;
};

TEST(StripGuidBraces, RemovesEveryBraceWhereverAndNothingElse) {
  // Braces are removed wherever they stand, balanced or not, so "}{" and "}}{{" both become empty.
  const StripCase cases[] = {
      {"braced GUID", "{6E96690B-58D6-4188-8D95-00144FE7178F}",
       "6E96690B-58D6-4188-8D95-00144FE7178F"},
      {"braceless GUID stays", "6E96690B-58D6-4188-8D95-00144FE7178F",
       "6E96690B-58D6-4188-8D95-00144FE7178F"},
      {"letter case is kept", "{4ac772de-7A55-4CF3-BDD7-15BF93ECD04D}",
       "4ac772de-7A55-4CF3-BDD7-15BF93ECD04D"},
      {"braces inside", "AB{CD}EF", "ABCDEF"},
      {"unbalanced braces", "a{b}c{{", "abc"},
      {"only braces", "}}{{", ""},
      {"closing before opening", "}{", ""},
      {"empty", "", ""},
      {"spaces are kept", " {x} ", " x "},
      {"Cyrillic", "{Зона}", "Зона"},
  };
  for (const StripCase& c : cases)
    EXPECT_EQ(text::StripGuidBraces(c.text), c.stripped) << c.description;
}

struct ShapeCase {
  const char* description;
  const char* text;
  bool braceless;
};

TEST(IsBracelessGuidShape, WantsThirtySixCharactersWithDashesInPlace) {
  // Length is counted in characters: the Cyrillic case is 36 characters but 72 bytes, and it
  // passes.
  const ShapeCase cases[] = {
      {"a GUID", "12C48609-0618-4B74-9198-8A048D93D018", true},
      {"other characters are not checked", "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", true},
      {"characters are counted, not bytes", "ЖЖЖЖЖЖЖЖ-ЖЖЖЖ-ЖЖЖЖ-ЖЖЖЖ-ЖЖЖЖЖЖЖЖЖЖЖЖ", true},
      {"with braces", "{12C48609-0618-4B74-9198-8A048D93D018}", false},
      {"one character short", "12C48609-0618-4B74-9198-8A048D93D01", false},
      {"a dash replaced", "12C48609+0618-4B74-9198-8A048D93D018", false},
      {"dashes out of place", "12C486090618-4B74-9198-8A048D93D018-", false},
      {"empty", "", false},
  };
  for (const ShapeCase& c : cases)
    EXPECT_EQ(text::IsBracelessGuidShape(c.text), c.braceless) << c.description;
}

}  // namespace
