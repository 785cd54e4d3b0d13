#include "driver/protocol/StateSnapshots.h"

#include <string>
#include <vector>

#include "common/text/Decimal.h"
#include "driver/protocol/DriverErrors.h"
#include "driver/protocol/HostStates.h"
#include "driver/protocol/StateVocabulary.h"

namespace pyravex {
namespace {

// Element and attribute names compared inline (up to the terminator): a snapshot of ten thousand
// devices makes some fifty thousand such comparisons.
template <std::size_t N>
bool NameIs(const char* name, const char (&expected)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (name[i] != expected[i])
      return false;
  }
  return true;
}

template <std::size_t N>
pugi::xml_attribute FindAttribute(const pugi::xml_node& node, const char (&name)[N]) {
  for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    if (NameIs(attribute.name(), name))
      return attribute;
  }
  return {};
}

// Calls `visit` with the attribute `key` of each child element of `node` named `name` that has
// one, in order. Replies are parsed without processing instructions, so the only named nodes below
// the root are elements.
template <std::size_t N, std::size_t K, class Visit>
void ForEachChildValue(const pugi::xml_node& node, const char (&name)[N], const char (&key)[K],
                       Visit visit) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (!NameIs(child.name(), name))
      continue;
    if (const pugi::xml_attribute value = FindAttribute(child, key))
      visit(value);
  }
}

// The root `rootName` of a snapshot reply, parsed into `document` and its copy saved; an empty
// node when the document has another root. Nothing at all while `definitions` is empty.
pugi::xml_node LoadSnapshot(pugi::xml_document& document, std::string_view reply,
                            const char* rootName, const StateDefinitionTable& definitions,
                            const ReplyCopy& copy) {
  if (definitions.IsEmpty())
    return {};
  LoadReplyDocument(document, reply);
  SaveReplyCopy(document, copy);
  return document.child(rootName);
}

// Calls `visit` with each element child of a snapshot root and its attribute `key`, in order,
// until the first child without that attribute, which ends the snapshot.
template <std::size_t K, class Visit>
void ForEachEntry(const pugi::xml_node& root, const char (&key)[K], Visit visit) {
  for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
    if (entry.type() != pugi::node_element)
      continue;
    const pugi::xml_attribute value = FindAttribute(entry, key);
    if (!value)
      return;
    visit(entry, value);
  }
}

LONG SnapshotStateId(const pugi::xml_attribute& id) {
  const std::optional<std::int32_t> stateId = text::ParseDecimal(id.value());
  if (!stateId)
    throw NumberFormatError("'" + std::string(id.value()) + "' is not a valid state id");
  return *stateId;
}

}  // namespace

void ApplyStatesSnapshot(std::string_view reply, const EquipmentRegistry& registry,
                         const StateDefinitionTable& definitions, StateWriter& writer,
                         const ReplyCopy& copy) {
  pugi::xml_document document;
  const pugi::xml_node root = LoadSnapshot(document, reply, "States", definitions, copy);
  if (!root)
    return;

  // Each device type is looked up once; devices then reach their definitions by position.
  std::vector<const StateDefinitionTable::TypeDefinitions*> typeDefinitions;
  typeDefinitions.reserve(registry.DeviceTypes().size());
  for (const std::string& type : registry.DeviceTypes())
    typeDefinitions.push_back(definitions.FindType(type));

  for (std::size_t device = 0; device < registry.DeviceItems().size(); ++device) {
    const auto* type = typeDefinitions[registry.DeviceTypeIndex(device)];
    writer.SetObjectState(
        registry.DeviceObjectId(device),
        type && type->HasOnGuardState() ? host_state::kNotGuarded : host_state::kGuarded, false);
  }

  ForEachEntry(root, "name", [&](const pugi::xml_node& entry, const pugi::xml_attribute& name) {
    const std::size_t device = registry.FindDeviceIndexByShortAddress(name.value());
    if (device == EquipmentRegistry::npos)
      return;
    const LONG objectId = registry.DeviceObjectId(device);
    const auto* type = typeDefinitions[registry.DeviceTypeIndex(device)];
    bool affectChildren = false;
    ForEachChildValue(entry, "state", "id", [&](const pugi::xml_attribute& id) {
      const LONG stateId = SnapshotStateId(id);
      const LONG hostState =
          type ? type->FindStateById(stateId, affectChildren) : host_state::kGuarded;
      if (hostState >= 0)
        writer.SetObjectState(objectId, hostState, affectChildren);
    });
  });
}

void ApplyZoneStatesSnapshot(std::string_view reply, const EquipmentRegistry& registry,
                             const StateDefinitionTable& definitions, StateWriter& writer,
                             const ReplyCopy& copy) {
  pugi::xml_document document;
  const pugi::xml_node root = LoadSnapshot(document, reply, "ZoneStates", definitions, copy);
  if (!root)
    return;

  ForEachEntry(root, "id", [&](const pugi::xml_node& entry, const pugi::xml_attribute& id) {
    const TDevItem* zone = registry.FindZone(id.value());
    if (!zone)
      return;
    ForEachChildValue(entry, "stateClass", "stateCode", [&](const pugi::xml_attribute& code) {
      const LONG hostState = StateClassToHostState(code.value());
      if (hostState >= 0)
        writer.SetObjectState(zone->ObjectId, hostState, false);
    });
  });
}

}  // namespace pyravex
