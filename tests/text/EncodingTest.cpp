/*
 * Tests text encoding conversions: windows-1251 to and from UTF-8 with a round trip of every byte
 * value, decoding into a caller buffer of the computed bound, and replacement policies for
 * characters that cannot be encoded. It also covers recognition of encoding names, strict iconv
 * decoding and replacing iconv encoding for other encodings, and ordering of UTF-8 strings by
 * their windows-1251 bytes.
 */
#include "common/text/Encoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

// "Прибор №5" as the equipment software writes it.
const std::string kPriborCp1251 =
    "\xCF\xF0\xE8\xE1\xEE\xF0 \xB9"
    "5";

TEST(Cp1251, DecodesCyrillicAndPunctuation) {
  EXPECT_EQ(text::Cp1251ToUtf8(kPriborCp1251), "Прибор №5");
  EXPECT_EQ(text::Cp1251ToUtf8("\xA8\xB8"), "Ёё");
  EXPECT_EQ(text::Cp1251ToUtf8("\x88"), "€");
  EXPECT_EQ(text::Utf8ToCp1251("Прибор №5"), kPriborCp1251);
}

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
  // All 256 byte values, unassigned ones included, must decode to distinct UTF-8 and encode back,
  // so the mapping is one-to-one.
  std::string all;
  for (int byte = 0; byte < 256; ++byte)
    all += static_cast<char>(byte);
  const std::string utf8 = text::Cp1251ToUtf8(all);
  EXPECT_EQ(text::Utf8ToCp1251(utf8), all);
}

// Decoding into a buffer of exactly the promised bound, on the heap, so that the sanitizer sees
// any store past it: at word boundaries, with three-byte characters last, and in long runs.
TEST(Cp1251, DecodesIntoABufferOfItsBound) {
  const struct {
    const char* description;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"empty", "", ""},
      {"ASCII shorter than a word", "abcdefg", "abcdefg"},
      {"ASCII of two words and one byte", "abcdefghijklmnopq", "abcdefghijklmnopq"},
      {"three-byte character alone", "\x88", "€"},
      {"three-byte character ending a word", "abcdefg\xB9", "abcdefg№"},
      {"three-byte character after a word", "abcdefgh\x93", "abcdefgh“"},
      {"two-byte characters for a whole word", std::string(8, '\xC0'), "АААААААА"},
      {"three-byte characters for two words and one", std::string(17, '\x84'), "„„„„„„„„„„„„„„„„„"},
      {"Cyrillic and ASCII mixed", kPriborCp1251 + " \xE8 " + kPriborCp1251,
       "Прибор №5 и Прибор №5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // The buffer is exactly the bound, and written must not exceed it; 17 bytes of three-byte
    // characters, for instance, write 51.
    const std::size_t bound = text::Cp1251ToUtf8Bound(c.bytes);
    const auto buffer = std::make_unique<char[]>(bound);
    const std::size_t written = text::Cp1251ToUtf8(c.bytes, buffer.get());
    ASSERT_LE(written, bound);
    EXPECT_EQ(std::string_view(buffer.get(), written), c.utf8);
    EXPECT_EQ(text::Cp1251ToUtf8(c.bytes), c.utf8);
  }
}

TEST(Cp1251, UnassignedByteBecomesC1ControlAndLeavesNeighboursAlone) {
  // 0x98 has no character in windows-1251; it maps to U+0098 as on Windows.
  EXPECT_EQ(text::Cp1251ToUtf8("\xC0\x98\xC1"), "А\xC2\x98Б");
  // The reverse direction maps U+0098 back to the same single byte.
  EXPECT_EQ(text::Utf8ToCp1251("А\xC2\x98Б"), "\xC0\x98\xC1");
}

struct EncodeCase {
  const char* description;
  std::string input;
  text::Unmappable policy;
  std::string expected;
};

TEST(Cp1251, ReplacesOnlyWhatItCannotHold) {
  using text::Unmappable;
  // Question writes "?", and XmlCharRef writes a decimal &#N; reference; invalid or truncated
  // UTF-8 becomes "?" even under XmlCharRef, and an overlong pair gives one "?" per byte.
  const EncodeCase cases[] = {
      {"CJK character as question mark", "Ж中Ж", Unmappable::Question, "\xC6?\xC6"},
      {"CJK character as reference", "Ж中Ж", Unmappable::XmlCharRef, "\xC6&#20013;\xC6"},
      {"emoji as reference",
       "a\xF0\x9F\x94\xA5"
       "b",
       Unmappable::XmlCharRef, "a&#128293;b"},
      {"invalid byte is one question mark",
       "a\xFF"
       "b",
       Unmappable::XmlCharRef, "a?b"},
      {"overlong form is not decoded", "\xC0\xAF", Unmappable::Question, "??"},
      {"truncated sequence at the end", "Ж\xD0", Unmappable::Question, "\xC6?"},
      {"empty text", "", Unmappable::Question, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(text::Utf8ToCp1251(c.input, c.policy), c.expected);
  }
}

TEST(EncodingNames, RecogniseTheSpellingsDocumentsUse) {
  // Names are compared without regard to letter case, and cp1251 is accepted as an alias.
  EXPECT_TRUE(text::IsCp1251Name("windows-1251"));
  EXPECT_TRUE(text::IsCp1251Name("WINDOWS-1251"));
  EXPECT_TRUE(text::IsCp1251Name("cp1251"));
  EXPECT_FALSE(text::IsCp1251Name("windows-1252"));
  EXPECT_TRUE(text::IsUtf8Name("UTF-8"));
  EXPECT_TRUE(text::IsUtf8Name("utf8"));
  EXPECT_FALSE(text::IsUtf8Name("utf-16"));
}

TEST(OtherEncodings, DecodeStrictlyThroughIconv) {
  EXPECT_EQ(text::DecodeToUtf8("\xF0\xD2\xC9", "KOI8-R"), "При");
  EXPECT_EQ(text::DecodeToUtf8(std::string("\x1F\x04\x40\x04", 4), "UTF-16LE"), "Пр");
  EXPECT_EQ(text::DecodeToUtf8(kPriborCp1251, "Windows-1251"), "Прибор №5");
  // DecodeToUtf8 returns std::nullopt for an odd UTF-16 byte count, for bytes invalid in the
  // source encoding, and for an unknown encoding name.
  EXPECT_EQ(text::DecodeToUtf8("\x1F", "UTF-16LE"), std::nullopt) << "odd byte count";
  EXPECT_EQ(text::DecodeToUtf8("\xCF\xF0", "UTF-8"), std::nullopt);
  EXPECT_EQ(text::DecodeToUtf8("abc", "no-such-encoding"), std::nullopt);
}

TEST(OtherEncodings, EncodeWithReplacement) {
  EXPECT_EQ(text::EncodeFromUtf8("При", "KOI8-R"), "\xF0\xD2\xC9");
  EXPECT_EQ(text::EncodeFromUtf8("a中b", "ISO-8859-1", text::Unmappable::XmlCharRef), "a&#20013;b");
  // Invalid UTF-8 input is replaced even when the target is UTF-8, and only an unknown encoding
  // yields std::nullopt.
  EXPECT_EQ(text::EncodeFromUtf8("a\xFF"
                                 "b",
                                 "UTF-8"),
            "a?b");
  EXPECT_EQ(text::EncodeFromUtf8("abc", "no-such-encoding"), std::nullopt);
}

TEST(Cp1251Order, ComparesWindowsBytesNotUtf8Bytes) {
  // In UTF-8 "№" (E2 84 96) sorts after "А" (D0 90); in windows-1251 0xB9 comes before 0xC0.
  EXPECT_EQ(text::CompareCp1251("№", "А"), std::strong_ordering::less);
  // The order follows windows-1251 byte values: uppercase comes before lowercase and Latin before
  // Cyrillic, and "Зона 2" sorts after "Зона 10" because digits are compared as bytes, not as
  // numbers.
  EXPECT_EQ(text::CompareCp1251("Я", "а"), std::strong_ordering::less);
  EXPECT_EQ(text::CompareCp1251("z", "А"), std::strong_ordering::less);
  EXPECT_EQ(text::CompareCp1251("Зона 2", "Зона 10"), std::strong_ordering::greater);
  EXPECT_EQ(text::CompareCp1251("Зона", "Зона"), std::strong_ordering::equal);
}

}  // namespace
