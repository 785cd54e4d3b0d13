#pragma once

#include <optional>

#include <pugixml.hpp>

#include "common/com/Types.h"

namespace pyravex {

class NotificationTarget;

// Pushed device and zone state changes: each element names a device (by equipment UID) or a zone
// (by number), a state code or class, and whether the state appeared or went away; the target
// writes the mapped host state and posts an event for a state id that calls for one.
//
// Each list is processed as one block: an element whose device or zone is not in the target's
// registry is told to the diagnostic log and skipped; any failure (a host call) ends the list with
// a diagnostic, keeping what was written before. Never throws. Any thread.
void ApplyDeviceStateChanges(NotificationTarget& target, const pugi::xml_node& root);
void ApplyZoneStateChanges(NotificationTarget& target, const pugi::xml_node& root);

// The state event rule: the host event code for a pushed state id, or nullopt when the id calls
// for none (0 to 120, and 240). A state id above 120 that went away gives the id + 255.
std::optional<LONG> StateEventCode(LONG stateId, bool added);

}  // namespace pyravex
