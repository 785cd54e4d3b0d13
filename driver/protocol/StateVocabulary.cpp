/*
 * Fixed vocabularies that turn protocol names and codes into host values. State class names map to
 * host states by a linear scan of a small table, and a type GUID maps to a type code. Known event
 * codes form a table that is built and sorted at compile time from rows of byte combinations.
 * ComposeEventCode searches that table with binary search to decide whether a type code may be
 * added to a composed code.
 */
#include "driver/protocol/StateVocabulary.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

#include "driver/protocol/HostStates.h"

namespace pyravex {
namespace {

struct StateClass {
  std::string_view Name;
  LONG HostState;
};

// Names are compared exactly, case included. A name missing from the table maps to kGuarded in
// StateClassToHostState.
constexpr std::array<StateClass, 18> kStateClasses{{
    {"Normal", host_state::kNone},
    {"Info", host_state::kNone},
    {"Other", host_state::kNone},
    {"Run", host_state::kNone},
    {"AutoOff", host_state::kNone},
    {"Null", host_state::kNone},
    {"Service", host_state::kNone},
    {"Ignore", host_state::kNone},
    {"Unknown", host_state::kNone},
    {"Alarm", host_state::kAlarm},
    {"Fire", host_state::kAlarm},
    {"Fire1", host_state::kAlarm},
    {"Fire1p", host_state::kAlarm},
    {"Fire2", host_state::kAlarm},
    {"Warning", host_state::kWarning},
    {"Malfunction", host_state::kMalfunction},
    {"OnGuard", host_state::kGuarded},
    {"DoNotGuard", host_state::kNotGuarded},
}};

struct DeviceType {
  std::string_view Guid;
  std::int32_t Code;
};

// Only the types whose code can complete a known event code; every other type behaves as 0.
constexpr std::array<DeviceType, 10> kDeviceTypes{{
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
}};

// The first byte goes to bits 24 to 31 and the second to bits 16 to 23, then the low part is
// added. Example: EventCode(0x38, 0x02, 25) is 0x38020000 + 25 = 0x38020019. A first byte of 0xA0
// makes the result negative.
constexpr std::int32_t EventCode(std::uint32_t firstByte, std::uint32_t secondByte,
                                 std::int32_t lowPart) {
  return static_cast<std::int32_t>((firstByte << 24) | (secondByte << 16)) + lowPart;
}

// One row of the known-code table: every combination of its second bytes and low parts.
struct KnownCodeRow {
  std::uint32_t FirstByte;
  std::initializer_list<std::uint32_t> SecondBytes;
  std::initializer_list<std::int32_t> LowParts;
};

constexpr std::size_t kKnownCodeCount = 129;

// Each row contributes its second-byte count times its low-part count: 80 + 3 + 5 + 20 + 4 + 6 + 9
// + 2 = 129. kKnownEventCodes is constexpr, so a count mismatch reaches the throw during constant
// evaluation and fails the build instead of running.
constexpr std::array<std::int32_t, kKnownCodeCount> BuildKnownEventCodes() {
  const KnownCodeRow rows[] = {
      {0x35,
       {0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E, 0x10, 0x12, 0x14, 0x16, 0x18, 0x1A, 0x1C,
        0x1E},
       {1024, 1036, 1037, 1038, 1039}},
      {0x35, {0x20}, {1024, 1038, 1039}},
      {0x35, {0x22, 0x24, 0x26, 0x28, 0x2A}, {1024}},
      {0x38, {0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E, 0x10, 0x12}, {13, 25}},
      {0x38, {0x14, 0x16, 0x18, 0x1A}, {13}},
      {0x38, {0x1C, 0x1E, 0x1F, 0x20, 0x21, 0x22}, {25}},
      {0xA0, {0x00, 0x01, 0x03}, {12, 27, 33}},
      {0x00, {0x00}, {121, 376}},
  };
  std::array<std::int32_t, kKnownCodeCount> codes{};
  std::size_t count = 0;
  for (const KnownCodeRow& row : rows) {
    for (std::uint32_t second : row.SecondBytes) {
      for (std::int32_t low : row.LowParts)
        codes[count++] = EventCode(row.FirstByte, second, low);
    }
  }
  if (count != kKnownCodeCount)
    throw "the known event code table changed size";
  // The sort is required for the binary_search in IsKnownEventCode. Codes with the 0xA0 first byte
  // are negative and sort to the front.
  std::sort(codes.begin(), codes.end());
  return codes;
}

constexpr std::array<std::int32_t, kKnownCodeCount> kKnownEventCodes = BuildKnownEventCodes();

}  // namespace

LONG StateClassToHostState(std::string_view className) {
  const auto found = std::find_if(kStateClasses.begin(), kStateClasses.end(),
                                  [&](const StateClass& entry) { return entry.Name == className; });
  return found != kStateClasses.end() ? found->HostState : host_state::kGuarded;
}

LONG MapZoneState(std::string_view classCode, bool added) {
  if (added)
    return StateClassToHostState(classCode);
  // A removed class maps to kNotGuarded only for "OnGuard"; every other removed class gives
  // kGuarded.
  return classCode == "OnGuard" ? host_state::kNotGuarded : host_state::kGuarded;
}

std::int32_t DeviceTypeCode(std::string_view typeGuid) {
  const auto found = std::find_if(kDeviceTypes.begin(), kDeviceTypes.end(),
                                  [&](const DeviceType& entry) { return entry.Guid == typeGuid; });
  // The GUID is compared exactly as written in the table (upper case, no braces), so any other
  // spelling yields 0.
  return found != kDeviceTypes.end() ? found->Code : 0;
}

std::span<const std::int32_t> KnownEventCodes() {
  return kKnownEventCodes;
}

bool IsKnownEventCode(std::int32_t code) {
  return std::binary_search(kKnownEventCodes.begin(), kKnownEventCodes.end(), code);
}

// Example: ComposeEventCode(0x38, 0x02, 25) gives 0x38020019, which is in the table, so it is
// returned. ComposeEventCode(0x38, 0x1C, 13) gives 0x381C000D, which is not in the table, so
// 0x381C0000 is returned. A typeCode of 0 returns the same value either way.
std::int32_t ComposeEventCode(std::uint8_t firstByte, std::uint8_t secondByte,
                              std::int32_t typeCode) {
  const std::int32_t withoutType = EventCode(firstByte, secondByte, 0);
  // Unsigned addition: wraps like the signed 32-bit arithmetic of the host's codes.
  const auto withType = static_cast<std::int32_t>(static_cast<std::uint32_t>(withoutType) +
                                                  static_cast<std::uint32_t>(typeCode));
  return IsKnownEventCode(withType) ? withType : withoutType;
}

}  // namespace pyravex
