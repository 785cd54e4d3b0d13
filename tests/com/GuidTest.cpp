/*
 * Tests the GUID helpers: which texts ParseGuid accepts, how MakeGuid lays the text's groups into
 * the struct's fields, and that GuidToString writes upper-case brace form that parses back to an
 * equal value. It also checks that the GUID hash keeps ids differing in a single field apart.
 */
#include "common/com/Guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

// One parse input. Its description names the case in test listings through PrintTo.
struct ParseCase {
  const char* description;
  const char* text;
  bool valid;
};

// Names the case by its description in test listings.
void PrintTo(const ParseCase& value, std::ostream* out) {
  *out << value.description;
}

class GuidParse : public testing::TestWithParam<ParseCase> {};

TEST_P(GuidParse, AcceptsOnlyTheBraceFormAndTheBareForm) {
  const auto& param = GetParam();
  EXPECT_EQ(com::ParseGuid(param.text).has_value(), param.valid) << param.description;
}

// Only the 36-character form, with both braces or with none, is valid. A single missing brace, a
// shifted hyphen, a non-hex digit or a short last group each fail.
INSTANTIATE_TEST_SUITE_P(
    Texts, GuidParse,
    testing::Values(ParseCase{"braces, upper case", "{6E96690B-58D6-4188-8D95-00144FE7178F}", true},
                    ParseCase{"braces, lower case", "{6e96690b-58d6-4188-8d95-00144fe7178f}", true},
                    ParseCase{"no braces", "6E96690B-58D6-4188-8D95-00144FE7178F", true},
                    ParseCase{"one brace missing", "{6E96690B-58D6-4188-8D95-00144FE7178F", false},
                    ParseCase{"hyphen moved", "{6E96690B5-8D6-4188-8D95-00144FE7178F}", false},
                    ParseCase{"non-hex digit", "{6E96690G-58D6-4188-8D95-00144FE7178F}", false},
                    ParseCase{"too short", "{6E96690B-58D6-4188-8D95-00144FE7178}", false},
                    ParseCase{"empty", "", false}));

TEST(Guid, FieldsFollowTheTextInTheirByteOrder) {
  // Being constexpr shows MakeGuid works at compile time. The first group goes whole into Data1,
  // and the last two groups fill Data4 byte by byte, C0 first and 46 last.
  constexpr GUID guid = com::MakeGuid("{0002E005-0000-0000-C000-000000000046}");
  EXPECT_EQ(guid.Data1, 0x0002E005u);
  EXPECT_EQ(guid.Data2, 0);
  EXPECT_EQ(guid.Data3, 0);
  EXPECT_EQ(guid.Data4[0], 0xC0);
  EXPECT_EQ(guid.Data4[7], 0x46);
}

TEST(Guid, FormatsInUpperCaseBraceFormAndRoundTrips) {
  const auto guid = com::ParseGuid("{43816960-021a-4891-a497-04fdc415f85e}");
  ASSERT_TRUE(guid);
  EXPECT_EQ(com::GuidToString(*guid), "{43816960-021A-4891-A497-04FDC415F85E}");
  // Comparing optionals checks both that the formatted text parses and that it gives the same
  // GUID.
  EXPECT_EQ(com::ParseGuid(com::GuidToString(*guid)), guid);
}

TEST(Guid, HashTellsDifferentIdsApart) {
  // The three ids differ only in Data1 or in the last byte of Data4. A size of 3 shows that none
  // were merged as equal.
  std::unordered_set<GUID> ids{com::MakeGuid("{00000000-0000-0000-C000-000000000046}"),
                               com::MakeGuid("{00000001-0000-0000-C000-000000000046}"),
                               com::MakeGuid("{00000000-0000-0000-C000-000000000047}")};
  EXPECT_EQ(ids.size(), 3u);
}

}  // namespace
