#pragma once

#include "common/com/Types.h"

// The host state values this driver writes to nodes (IBSubDevice position 16). What each value
// looks like to the host's users is the host's business; the names say when the driver writes it.
namespace pyravex::host_state {

inline constexpr LONG kNone = -1;        // nothing is written (quiet classes, unknown codes)
inline constexpr LONG kNotGuarded = 1;   // "DoNotGuard", an "OnGuard" state removed
inline constexpr LONG kNoLink = 2;       // link lost or objects not granted
inline constexpr LONG kAlarm = 4;        // "Alarm" and the fire classes
inline constexpr LONG kMalfunction = 5;  // "Malfunction"
inline constexpr LONG kGuarded = 34;     // "OnGuard", unknown classes, a state removed
inline constexpr LONG kWarning = 49;     // "Warning"

}  // namespace pyravex::host_state
