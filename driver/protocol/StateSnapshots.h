#pragma once

#include <string_view>

#include "driver/protocol/EquipmentRegistry.h"
#include "driver/protocol/ReplyDocument.h"
#include "driver/protocol/StateDefinitionTable.h"
#include "driver/protocol/StateWriter.h"

// Applying the snapshots that answer "States" and "ZoneStates". Both run on the worker's thread
// against the registry and definitions the caller holds for the whole call; the caller checks
// that the instance is active. Nothing is applied (and no copy saved) while `definitions` is
// empty. A reply that is not XML (XmlFormatError) or a state id that is not a decimal number
// (NumberFormatError) ends the snapshot where it stands: the states written so far stay.
namespace pyravex {

// Resets every device (1 when its type has an "OnGuard" state, 34 otherwise), then, for each
// child of the root "States" in order until the first one without "name", writes the host state
// of each of its "state" ids to the first device with that short address.
void ApplyStatesSnapshot(std::string_view reply, const EquipmentRegistry& registry,
                         const StateDefinitionTable& definitions, StateWriter& writer,
                         const ReplyCopy& copy);

// For each child of the root "ZoneStates" in order until the first one without "id", writes the
// host state of each of its "stateClass" codes to the zone with that number (braces kept). Zones
// missing from the snapshot keep their state.
void ApplyZoneStatesSnapshot(std::string_view reply, const EquipmentRegistry& registry,
                             const StateDefinitionTable& definitions, StateWriter& writer,
                             const ReplyCopy& copy);

}  // namespace pyravex
