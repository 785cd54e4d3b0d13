#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/com/Types.h"

// The fixed vocabulary that turns what the FireSec integration client reports into host values:
// the state class table, the equipment type codes and the set of known event codes. Pure tables,
// built at compile time; every function may be called from any thread.
namespace pyravex {

// The host state for a state class name; -1 for the quiet classes, 34 for any name not in the
// table. Exact, case-sensitive comparison.
LONG StateClassToHostState(std::string_view className);

// The host state for a zone state class that appeared (`added`) or went away.
LONG MapZoneState(std::string_view classCode, bool added);

// The type code of an equipment type GUID (upper case, no braces), used to form event codes; 0 for
// "zone" and for every type not in the table.
std::int32_t DeviceTypeCode(std::string_view typeGuid);

// The host event codes whose low part may carry a type code, in ascending order. Members whose
// low part is 0 are left out: they never change a composed code.
std::span<const std::int32_t> KnownEventCodes();
bool IsKnownEventCode(std::int32_t code);

// The event code of a FireSec event: first byte << 24, second byte << 16, plus the type code when
// the sum is a known event code (signed 32-bit arithmetic, so a first byte of 0x80 or more gives
// a negative code).
std::int32_t ComposeEventCode(std::uint8_t firstByte, std::uint8_t secondByte,
                              std::int32_t typeCode);

}  // namespace pyravex
