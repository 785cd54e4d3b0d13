/*
 * Tests the UTF-8 helpers. DecodeUtf8Char strictly decodes one leading character and refuses
 * overlong forms, surrogates, values above U+10FFFF, stray or missing continuation bytes and empty
 * text. IsValidUtf8 checks a whole text, while Utf8Length and Utf8Left count and cut by
 * characters, treating each invalid byte as one character.
 */
#include "common/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
  const char* description;
  std::string input;
  bool valid;
  char32_t codePoint;
  std::size_t length;
};

TEST(Utf8, DecodesOneCharacterStrictly) {
  const DecodeCase cases[] = {
      {"ASCII", "A", true, U'A', 1},
      {"two-byte Cyrillic", "Ж", true, U'Ж', 2},
      {"three-byte numero sign", "№", true, U'№', 3},
      {"four-byte emoji", "\xF0\x9F\x94\xA5", true, 0x1F525, 4},
      {"highest code point", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, 0, 0},
      {"overlong slash", "\xC0\xAF", false, 0, 0},
      {"overlong three-byte", "\xE0\x80\xAF", false, 0, 0},
      {"surrogate half", "\xED\xA0\x80", false, 0, 0},
      {"stray continuation byte", "\x80", false, 0, 0},
      {"truncated sequence", "\xD0", false, 0, 0},
      {"lead byte followed by ASCII",
       "\xD0"
       "A",
       false, 0, 0},
      {"invalid lead byte", "\xFF", false, 0, 0},
      {"empty text", "", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const auto decoded = text::DecodeUtf8Char(c.input);
    // Only valid cases go on to check the code point and length; invalid cases must decode to an
    // empty optional.
    ASSERT_EQ(decoded.has_value(), c.valid);
    if (!c.valid)
      continue;
    EXPECT_EQ(decoded->CodePoint, c.codePoint);
    EXPECT_EQ(decoded->Length, c.length);
  }
}

TEST(Utf8, ValidityCoversTheWholeText) {
  EXPECT_TRUE(text::IsValidUtf8(""));
  EXPECT_TRUE(text::IsValidUtf8("Прибор №5 \xF0\x9F\x94\xA5"));
  EXPECT_FALSE(text::IsValidUtf8("Прибор \xCF\xF0"));  // windows-1251 bytes inside UTF-8
  EXPECT_FALSE(text::IsValidUtf8("ends in the middle \xE2\x84"));
}

struct LengthCase {
  const char* description;
  std::string input;
  std::size_t length;
};

TEST(Utf8, CountsCharactersNotBytes) {
  const LengthCase cases[] = {
      {"empty", "", 0},
      {"ASCII", "abc", 3},
      {"Cyrillic", "Прибор", 6},
      {"mixed widths", "a№\xF0\x9F\x94\xA5Ж", 4},
      {"each invalid byte is one character",
       "a\xFF\xFE"
       "b",
       4},
      {"truncated sequence at the end counts its byte", "Ж\xD0", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(text::Utf8Length(c.input), c.length);
  }
}

struct LeftCase {
  const char* description;
  std::string input;
  std::size_t count;
  std::string expected;
};

TEST(Utf8, CutsAtCharacterBoundaries) {
  const LeftCase cases[] = {
      {"Cyrillic cut keeps whole letters", "Прибор", 3, "При"},
      {"count beyond the length keeps all", "Прибор", 255, "Прибор"},
      {"zero keeps nothing", "Прибор", 0, ""},
      {"four-byte character is one", "\xF0\x9F\x94\xA5xyz", 2, "\xF0\x9F\x94\xA5x"},
      {"invalid byte counts as one",
       "\xFF"
       "Жx",
       2,
       "\xFF"
       "Ж"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(text::Utf8Left(c.input, c.count), c.expected);
  }
}

}  // namespace
