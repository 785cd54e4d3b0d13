#include "driver/protocol/StateNotifications.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/log/LogFile.h"
#include "common/text/Decimal.h"
#include "common/text/GuidText.h"
#include "driver/protocol/AutomationDate.h"
#include "driver/protocol/NotificationTarget.h"
#include "driver/protocol/ProtectedBlock.h"
#include "driver/protocol/StateVocabulary.h"

namespace pyravex {
namespace {

constexpr LONG kLastQuietStateId = 120;
constexpr LONG kQuietStateId = 240;
constexpr LONG kGoneStateOffset = 255;

// What a list of state changes is made of: its elements, their attributes, and the diagnostics
// of an unknown item and of a failure.
struct StateChangeList {
  const char* Element;
  const char* ItemKey;   // the device's UID or the zone's number, braces removed
  const char* CodeKey;   // the state code or class
  const char* EventKey;  // the optional state id that may call for an event
  const char* UnknownItem;
  const char* Failure;
};

constexpr StateChangeList kDeviceStates{"state",
                                        "deviceUID",
                                        "stateCode",
                                        "stateID",
                                        "Пришло состояние от неизвестного прибора",
                                        "Ошибка в разборе состояний устройств. Код ошибки "};
constexpr StateChangeList kZoneStates{"zoneState",
                                      "zoneID",
                                      "stateclassCode",
                                      "stateclassID",
                                      "Пришло состояние от неизвестной зоны",
                                      "Ошибка в разборе состояний зон. Код ошибки "};

// A decimal attribute; text that is not a number counts as 0.
LONG DecimalOrZero(const pugi::xml_attribute& attribute) {
  return text::ParseDecimal(attribute.as_string()).value_or(0);
}

void PostStateEvent(NotificationTarget& target, LONG objectId, const pugi::xml_attribute& stateId,
                    bool added) {
  if (!stateId)
    return;
  if (const std::optional<LONG> code = StateEventCode(DecimalOrZero(stateId), added))
    target.PostEvent(objectId, *code, NowAsAutomationDate());
}

// Applies each complete element of `list` in order, as one protected block: `find` looks its item
// up in the registry, `hostStateOf` maps its code (`added` or gone) through the definitions to a
// host state and says whether it reaches the children.
template <class Find, class HostStateOf>
void ApplyStateChanges(NotificationTarget& target, const pugi::xml_node& root,
                       const StateChangeList& list, Find find, HostStateOf hostStateOf) {
  RunProtected(list.Failure, [&] {
    // One consistent registry and set of definitions for the whole list.
    const std::shared_ptr<const EquipmentRegistry> registry = target.Registry();
    const std::shared_ptr<const StateDefinitionTable> definitions = target.StateDefinitions();
    const std::unique_ptr<StateBatch> batch = target.BeginStates();
    WriteInBatch(*batch, [&](StateBatch& writer) {
      for (const pugi::xml_node& element : root.children(list.Element)) {
        const pugi::xml_attribute item = element.attribute(list.ItemKey);
        const pugi::xml_attribute code = element.attribute(list.CodeKey);
        const pugi::xml_attribute add = element.attribute("add");
        if (!item || !code || !add)
          continue;
        const TDevItem* found = find(*registry, text::StripGuidBraces(item.as_string()));
        if (!found) {
          logging::LogText(list.UnknownItem);
          continue;
        }
        const bool added = DecimalOrZero(add) != 0;
        bool affectChildren = false;
        const LONG hostState =
            hostStateOf(*definitions, *found, code.as_string(), added, affectChildren);
        writer.SetObjectState(found->ObjectId, hostState, affectChildren);
        PostStateEvent(target, found->ObjectId, element.attribute(list.EventKey), added);
      }
    });
  });
}

}  // namespace

std::optional<LONG> StateEventCode(LONG stateId, bool added) {
  if ((stateId >= 0 && stateId <= kLastQuietStateId) || stateId == kQuietStateId)
    return std::nullopt;
  if (!added && stateId > kLastQuietStateId) {
    // 32-bit arithmetic that wraps, as the host's codes are 32-bit values.
    return static_cast<LONG>(static_cast<std::uint32_t>(stateId) + kGoneStateOffset);
  }
  return stateId;
}

void ApplyDeviceStateChanges(NotificationTarget& target, const pugi::xml_node& root) {
  ApplyStateChanges(
      target, root, kDeviceStates,
      [](const EquipmentRegistry& registry, const std::string& uid) {
        return registry.FindDevice(uid);
      },
      [](const StateDefinitionTable& definitions, const TDevItem& device, std::string_view code,
         bool added, bool& affectChildren) {
        return definitions.MapDeviceState(device.TypeGuid, code, affectChildren, added);
      });
}

void ApplyZoneStateChanges(NotificationTarget& target, const pugi::xml_node& root) {
  ApplyStateChanges(
      target, root, kZoneStates,
      [](const EquipmentRegistry& registry, const std::string& number) {
        return registry.FindZone(number);
      },
      [](const StateDefinitionTable&, const TDevItem&, std::string_view classCode, bool added,
         bool&) { return MapZoneState(classCode, added); });
}

}  // namespace pyravex
