/*
 * Checks the fixed tables that turn text and bytes into numbers: state class names into host
 * states, zone state changes, device type GUIDs into type codes, and the set of known event codes
 * that decides whether ComposeEventCode keeps a type code. Every lookup compares exact text.
 */
#include "driver/protocol/StateVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pyravex {
namespace {

TEST(StateClassTest, EveryClassOfTheTableAndTheRest) {
  struct Case {
    const char* ClassName;
    LONG HostState;
  };
  // Quiet classes give -1, alarm-like classes 4, Warning 49, Malfunction 5, OnGuard 34 and
  // DoNotGuard 1; any other text, even a lower-case name or a name with a trailing space, gives
  // 34.
  const Case cases[] = {
      {"Normal", -1},     {"Info", -1},    {"Other", -1},     {"Run", -1},     {"AutoOff", -1},
      {"Null", -1},       {"Service", -1}, {"Ignore", -1},    {"Unknown", -1}, {"Alarm", 4},
      {"Fire", 4},        {"Fire1", 4},    {"Fire1p", 4},     {"Fire2", 4},    {"Warning", 49},
      {"Malfunction", 5}, {"OnGuard", 34}, {"DoNotGuard", 1}, {"Smoke", 34},   {"", 34},
      {"fire", 34},       {"Normal ", 34},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StateClassToHostState(c.ClassName), c.HostState) << '"' << c.ClassName << '"';
}

TEST(MapZoneStateTest, AddedUsesTheClassTableRemovedDependsOnOnGuardOnly) {
  // Added changes use the class table; a removed change gives 1 for OnGuard and 34 for every other
  // class.
  EXPECT_EQ(MapZoneState("Fire", true), 4);
  EXPECT_EQ(MapZoneState("Normal", true), -1);
  EXPECT_EQ(MapZoneState("OnGuard", true), 34);
  EXPECT_EQ(MapZoneState("OnGuard", false), 1);
  EXPECT_EQ(MapZoneState("Fire", false), 34);
  EXPECT_EQ(MapZoneState("Normal", false), 34);
}

TEST(DeviceTypeCodeTest, EveryTableEntryAndTheRest) {
  struct Case {
    const char* Guid;
    std::int32_t Code;
  };
  // Unknown type text gives 0, and the lookup neither upper-cases the text nor removes braces.
  const Case cases[] = {
      {"90240DFA-BC5B-4B2A-B80C-DFC19558AC84", 12},
      {"BB9D5B8A-471C-44DF-B000-EBA097B6059F", 13},
      {"771B2824-D2C1-4B0F-9A90-272398419107", 25},
      {"9F9E8533-0FB5-44A7-95ED-6427504DCA43", 25},
      {"8FDA5D52-4E2F-495E-9C40-8584C6A5185A", 25},
      {"995FC052-E816-44F1-87F3-FDCE7EDFC1F8", 25},
      {"BA5B7D77-1E88-438B-93DE-9E4ADCB9328E", 25},
      {"F9A1A1D7-2B46-4606-9777-820577D35040", 25},
      {"4A54AEE0-81C0-4E35-B4C7-5A31B8AC29DC", 27},
      {"C88FFFB4-345D-4698-8CC5-53B8B8E8475D", 33},
      {"zone", 0},
      {"bb9d5b8a-471c-44df-b000-eba097b6059f", 0},    // lower case is another text
      {"{BB9D5B8A-471C-44DF-B000-EBA097B6059F}", 0},  // braces are not removed here
      {"00000000-0000-0000-0000-000000000000", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DeviceTypeCode(c.Guid), c.Code) << c.Guid;
}

TEST(KnownEventCodesTest, TableHasEveryNonZeroLowPartMemberOnce) {
  const auto codes = KnownEventCodes();
  // A code packs the first event byte into bits 24-31, the second into bits 16-23 and a type or
  // link code into the low 16 bits. Every listed code has a non-zero low part, so a bare pair of
  // bytes is never in the table.
  EXPECT_EQ(codes.size(), 129u);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
  for (std::int32_t code : codes)
    EXPECT_NE(code & 0xFFFF, 0) << code;
}

TEST(KnownEventCodesTest, Membership) {
  struct Case {
    const char* Description;
    std::int32_t Code;
    bool Known;
  };
  // Example: bytes 0x35 and 0x1E with 1039 give 0x351E0000 + 1039. Codes whose first byte is 0x80
  // or more are negative as 32-bit values.
  const Case cases[] = {
      {"0x35 even second byte, 1024", 0x35000000 + 1024, true},
      {"0x35 0x1E, 1039", 0x351E0000 + 1039, true},
      {"0x35 odd second byte", 0x35010000 + 1024, false},
      {"0x35 0x20 has 1038", 0x35200000 + 1038, true},
      {"0x35 0x20 lacks 1036", 0x35200000 + 1036, false},
      {"0x35 0x2A has 1024 only", 0x352A0000 + 1024, true},
      {"0x35 0x2A lacks 1039", 0x352A0000 + 1039, false},
      {"0x35 0x2C is outside the table", 0x352C0000 + 1024, false},
      {"0x38 0x12 has 25", 0x38120000 + 25, true},
      {"0x38 0x14 has 13 only", 0x38140000 + 13, true},
      {"0x38 0x14 lacks 25", 0x38140000 + 25, false},
      {"0x38 0x1F has 25", 0x381F0000 + 25, true},
      {"0x38 0x1F lacks 13", 0x381F0000 + 13, false},
      {"0xA0 0x03 has 33 (negative code)", static_cast<std::int32_t>(0xA0030000u + 33), true},
      {"0xA0 0x02 is outside the table", static_cast<std::int32_t>(0xA0020000u + 12), false},
      {"121", 121, true},
      {"376", 376, true},
      {"0", 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsKnownEventCode(c.Code), c.Known) << c.Description;
}

TEST(ComposeEventCodeTest, KeepsTheTypeCodeOnlyForKnownCodes) {
  struct Case {
    const char* Description;
    std::uint8_t First;
    std::uint8_t Second;
    std::int32_t TypeCode;
    std::int32_t Expected;
  };
  // ComposeEventCode builds the packed code and keeps it only if it is known; otherwise it drops
  // the low part. So 0x38, 0x04 and 13 give 0x3804000D = 939786253, while 0x38, 0x14 and 25 form
  // an unknown code and fall back to 0x38140000. With zero bytes the result is either the type
  // code itself or 0.
  const Case cases[] = {
      {"detector type 13 in a known code", 0x38, 0x04, 13, 939786253},
      {"type outside the table", 0x38, 0x04, 0, 0x38040000},
      {"type code that makes an unknown code", 0x38, 0x14, 25, 0x38140000},
      {"negative first byte, known", 0xA0, 0x01, 27, static_cast<std::int32_t>(0xA001001Bu)},
      {"negative first byte, unknown", 0x8A, 0x00, 12, static_cast<std::int32_t>(0x8A000000u)},
      {"zero bytes with a link type code", 0x00, 0x00, 121, 121},
      {"zero bytes, type 12", 0x00, 0x00, 12, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComposeEventCode(c.First, c.Second, c.TypeCode), c.Expected) << c.Description;
}

}  // namespace
}  // namespace pyravex
