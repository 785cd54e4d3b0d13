/*
 * Tests the BSTR functions and the com::Bstr owner: the length prefix and the terminating zero,
 * embedded zeros, null as empty text, reallocation, copying and moving, and conversion between
 * UTF-8 and UTF-16. Malformed UTF-8 and lone surrogates must become U+FFFD without losing the
 * characters around them.
 */
#include "common/com/Bstr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Bstr, CarriesItsByteLengthBeforeTheTextAndAZeroAfterIt) {
  BSTR text = SysAllocString(u"Рубеж");
  ASSERT_NE(text, nullptr);
  std::uint32_t prefix;
  // The four bytes just before the text hold its length in bytes: "Рубеж" is 5 UTF-16 units, so
  // the prefix is 10. memcpy reads them without an alignment or aliasing concern.
  std::memcpy(&prefix, reinterpret_cast<const char*>(text) - 4, 4);
  EXPECT_EQ(prefix, 10u);
  EXPECT_EQ(SysStringLen(text), 5u);
  EXPECT_EQ(SysStringByteLen(text), 10u);
  // The terminator sits after the 5 units and is not counted in either length.
  EXPECT_EQ(text[5], u'\0');
  SysFreeString(text);
}

TEST(Bstr, KeepsEmbeddedZerosWithinItsLength) {
  const char16_t raw[] = {u'a', u'\0', u'b'};
  com::Bstr text;
  *text.Out() = SysAllocStringLen(raw, 3);
  EXPECT_EQ(text.Length(), 3u);
  EXPECT_EQ(text.Utf8(), std::string("a\0b", 3));
}

TEST(Bstr, NullIsTheEmptyText) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(com::BstrToUtf8(nullptr), "");
  SysFreeString(nullptr);
  // Allocating from a null source gives null rather than an empty BSTR.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

TEST(Bstr, ReallocationReplacesTheText) {
  BSTR text = SysAllocString(u"old");
  ASSERT_TRUE(SysReAllocString(&text, u"newer"));
  EXPECT_EQ(com::BstrToUtf8(text), "newer");
  // Only the first two units of "abcdef" are taken.
  ASSERT_TRUE(SysReAllocStringLen(&text, u"abcdef", 2));
  EXPECT_EQ(com::BstrToUtf8(text), "ab");
  SysFreeString(text);
}

TEST(Bstr, OwnerCopiesAndMovesWithoutSharing) {
  com::Bstr first("Зона 1");
  com::Bstr copy = first;
  // The copy has a buffer of its own, and the moved-from owner is left null.
  EXPECT_NE(copy.Get(), first.Get());
  EXPECT_EQ(copy.Utf8(), "Зона 1");
  com::Bstr moved = std::move(first);
  EXPECT_EQ(moved.Utf8(), "Зона 1");
  EXPECT_EQ(first.Get(), nullptr);
}

struct Utf8Case {
  const char* description;
  std::string utf8;
  std::u16string utf16;
};

// Names the case by its description in test listings.
void PrintTo(const Utf8Case& value, std::ostream* out) {
  *out << value.description;
}

// The UTF-16 text of a BSTR as its length prefix gives it, checking the zero after it.
std::u16string BstrText(const com::Bstr& text) {
  // An empty text must still be a non-null BSTR, which the "empty" conversion case relies on.
  EXPECT_NE(text.Get(), nullptr) << "an empty text is an empty BSTR, not a null one";
  if (!text.Get())
    return {};
  EXPECT_EQ(text.Get()[text.Length()], u'\0');
  return std::u16string(text.Get(), text.Length());
}

class Utf8Conversion : public testing::TestWithParam<Utf8Case> {};

// Each case is run through both free conversions and through a Bstr, in both directions.
TEST_P(Utf8Conversion, ConvertsBothWays) {
  const auto& param = GetParam();
  EXPECT_EQ(com::Utf8ToUtf16(param.utf8), param.utf16) << param.description;
  EXPECT_EQ(com::Utf16ToUtf8(param.utf16), param.utf8) << param.description;
  EXPECT_EQ(BstrText(com::Bstr(param.utf8)), param.utf16) << param.description;
  EXPECT_EQ(com::Bstr(param.utf8).Utf8(), param.utf8) << param.description;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Conversion,
    testing::Values(Utf8Case{"ASCII", "portserver", u"portserver"},
                    Utf8Case{"Cyrillic", "Драйвер ОПС", u"Драйвер ОПС"},
                    Utf8Case{"outside the basic plane", "\xF0\x9F\x94\xA5", u"\U0001F525"},
                    Utf8Case{"mixed widths", "a\xC2\xA9Ж\xE2\x82\xAC\xF0\x9F\x94\xA5z",
                             u"a\u00A9Ж\u20AC\U0001F525z"},
                    Utf8Case{"empty", "", u""}));

struct MalformedCase {
  const char* description;
  std::string utf8;
  std::u16string expected;
};

// Names the case by its description in test listings.
void PrintTo(const MalformedCase& value, std::ostream* out) {
  *out << value.description;
}

class MalformedUtf8 : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedUtf8, BecomesReplacementCharactersWithoutLosingTheRest) {
  EXPECT_EQ(com::Utf8ToUtf16(GetParam().utf8), GetParam().expected) << GetParam().description;
  EXPECT_EQ(BstrText(com::Bstr(GetParam().utf8)), GetParam().expected) << GetParam().description;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedUtf8,
    testing::Values(MalformedCase{"truncated sequence at the end", "ab\xD0", u"ab\uFFFD"},
                    MalformedCase{"stray continuation byte", "a\x80z", u"a\uFFFDz"},
                    MalformedCase{"overlong slash", "\xC0\xAF!", u"\uFFFD\uFFFD!"},
                    MalformedCase{"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    MalformedCase{"windows-1251 byte", "\xC0\xE1", u"\uFFFD\uFFFD"}));

TEST(Utf16, LoneSurrogateBecomesReplacementCharacter) {
  const char16_t lone[] = {u'x', 0xD800, u'y'};
  // EF BF BD is U+FFFD in UTF-8. A lone high surrogate between x and y is replaced and y kept; in
  // the second text a low surrogate comes first and a high one ends the text, and each is
  // replaced.
  EXPECT_EQ(com::Utf16ToUtf8(std::u16string_view(lone, 3)), "x\xEF\xBF\xBDy");
  const char16_t trailing[] = {u'x', 0xDC00, 0xD800};
  EXPECT_EQ(com::Utf16ToUtf8(std::u16string_view(trailing, 3)), "x\xEF\xBF\xBD\xEF\xBF\xBD")
      << "a low surrogate first, a high one last";
}

}  // namespace
