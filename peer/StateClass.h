#pragma once

#include <string_view>

// The state class names that the driver gives a meaning to, as the simulator uses them in its
// invented device registry, its zone states and its snapshots.
namespace peer::state_class {

inline constexpr std::string_view kNormal = "Normal";
inline constexpr std::string_view kRun = "Run";
inline constexpr std::string_view kOnGuard = "OnGuard";
inline constexpr std::string_view kDoNotGuard = "DoNotGuard";
inline constexpr std::string_view kWarning = "Warning";
inline constexpr std::string_view kMalfunction = "Malfunction";
inline constexpr std::string_view kAlarm = "Alarm";
inline constexpr std::string_view kFire = "Fire";

// Order in which states are listed in a snapshot. The driver keeps the state written last, so the
// graver a class, the later it comes: an armed zone on fire shows the fire, not the arming.
int Rank(std::string_view className);

// Whether a device state of this class also shows on the zones the device belongs to.
bool ShowsOnZone(std::string_view className);

}  // namespace peer::state_class
