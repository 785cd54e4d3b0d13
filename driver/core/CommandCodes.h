#pragma once

#include "common/com/Types.h"

// The operator command codes that the host passes to ExecuteCommand, shared by the driver's
// instance and its network relay.
namespace pyravex::command {

inline constexpr LONG kConfigure = 0;      // open the configuration window
inline constexpr LONG kRefreshStates = 1;  // a state refresh asked over the network
inline constexpr LONG kResetFire = 2;
inline constexpr LONG kResetAlarm = 3;
inline constexpr LONG kGuardSet = 4;    // arm a zone
inline constexpr LONG kGuardUnset = 5;  // disarm a zone
inline constexpr LONG kDeviceRegistry = 10;
inline constexpr LONG kEventsIfStored = 11;
inline constexpr LONG kLastEventId = 12;
inline constexpr LONG kStates = 99;

}  // namespace pyravex::command
