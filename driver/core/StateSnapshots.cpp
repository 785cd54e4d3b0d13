/*
 * Applies the States and ZoneStates snapshot replies to the host through a StateWriter. Each
 * function parses the reply, saves its copy, then maps the entries to registry items and writes
 * their host states. The device snapshot first gives every registered device a baseline state and
 * then writes each listed state id. The zone snapshot maps each state class code directly. Neither
 * does anything while no state definitions are known.
 */
#include "driver/core/StateSnapshots.h"

#include <string>

#include "driver/core/Decimal.h"
#include "driver/core/DriverErrors.h"
#include "driver/core/HostStates.h"
#include "driver/core/StateVocabulary.h"

namespace pyravex {
namespace {

LONG SnapshotStateId(const pugi::xml_attribute& id) {
  // Text that ParseDecimal rejects throws NumberFormatError, which ends the snapshot at that
  // state.
  const auto stateId = ParseDecimal(id.value());
  if (!stateId)
    throw NumberFormatError("'" + std::string(id.value()) + "' is not a valid state id");
  return *stateId;
}

}  // namespace

void ApplyStatesSnapshot(std::string_view reply, const EquipmentRegistry& registry,
                         const StateDefinitionTable& definitions, StateWriter& writer,
                         const ReplyCopy& copy) {
  // Without definitions no state id can be mapped, so the reply is not even parsed or copied.
  if (definitions.IsEmpty())
    return;
  pugi::xml_document document;
  LoadReplyDocument(document, reply);
  // The copy is taken before the root is checked, so it also covers a reply without a States root.
  SaveReplyCopy(document, copy);
  const pugi::xml_node root = document.child("States");
  if (!root)
    return;

  // Every registered device gets the baseline, whether the reply lists it or not: kNotGuarded for
  // types that define OnGuard, kGuarded otherwise. The listed states are then written over it.
  for (const TDevItem& device : registry.DeviceItems()) {
    writer.SetObjectState(device.ObjectId,
                          definitions.HasOnGuardState(device.TypeGuid) ? host_state::kNotGuarded
                                                                       : host_state::kGuarded,
                          false);
  }

  for (const pugi::xml_node& entry : root.children()) {
    if (entry.type() != pugi::node_element)
      continue;
    const pugi::xml_attribute name = entry.attribute("name");
    // An element without a name stops the loop: later entries are not applied, and the states
    // written before it stay.
    if (!name)
      return;
    const TDevItem* device = registry.FindDeviceByShortAddress(name.value());
    if (!device)
      continue;
    // Declared per device rather than per state, so a state id without a definition leaves it at
    // the previous state's value.
    bool affectChildren = false;
    for (const pugi::xml_node& state : entry.children("state")) {
      const pugi::xml_attribute id = state.attribute("id");
      if (!id)
        continue;
      const LONG hostState =
          definitions.FindStateById(device->TypeGuid, SnapshotStateId(id), affectChildren);
      // Negative host states from the definitions are not written.
      if (hostState >= 0)
        writer.SetObjectState(device->ObjectId, hostState, affectChildren);
    }
  }
}

void ApplyZoneStatesSnapshot(std::string_view reply, const EquipmentRegistry& registry,
                             const StateDefinitionTable& definitions, StateWriter& writer,
                             const ReplyCopy& copy) {
  if (definitions.IsEmpty())
    return;
  pugi::xml_document document;
  LoadReplyDocument(document, reply);
  SaveReplyCopy(document, copy);
  const pugi::xml_node root = document.child("ZoneStates");
  if (!root)
    return;

  for (const pugi::xml_node& entry : root.children()) {
    if (entry.type() != pugi::node_element)
      continue;
    const pugi::xml_attribute id = entry.attribute("id");
    // As with devices, an element without an id stops the loop and leaves what was written before
    // it.
    if (!id)
      return;
    const TDevItem* zone = registry.FindZone(id.value());
    if (!zone)
      continue;
    for (const pugi::xml_node& stateClass : entry.children("stateClass")) {
      const pugi::xml_attribute code = stateClass.attribute("stateCode");
      if (!code)
        continue;
      // A zone's host state comes from the state class code alone; the definition table only has
      // to be non-empty.
      const LONG hostState = StateClassToHostState(code.value());
      if (hostState >= 0)
        writer.SetObjectState(zone->ObjectId, hostState, false);
    }
  }
}

}  // namespace pyravex
