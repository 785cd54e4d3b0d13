#include "driver/protocol/StateNotifications.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"
#include "driver/core/Decimal.h"
#include "driver/core/GuidBraces.h"
#include "driver/protocol/AutomationDate.h"
#include "driver/protocol/NotificationTarget.h"
#include "driver/protocol/StateVocabulary.h"

namespace pyravex {
namespace {

constexpr const char* kUnknownDevice = "Пришло состояние от неизвестного прибора";
constexpr const char* kUnknownZone = "Пришло состояние от неизвестной зоны";
constexpr const char* kDeviceListFailure = "Ошибка в разборе состояний устройств. Код ошибки ";
constexpr const char* kZoneListFailure = "Ошибка в разборе состояний зон. Код ошибки ";

constexpr LONG kLastQuietStateId = 120;
constexpr LONG kQuietStateId = 240;
constexpr LONG kGoneStateOffset = 255;

// A decimal attribute; text that is not a number counts as 0.
LONG DecimalOrZero(const pugi::xml_attribute& attribute) {
  return ParseDecimal(attribute.as_string()).value_or(0);
}

bool HasAll(const pugi::xml_node& element, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!element.attribute(name))
      return false;
  }
  return true;
}

void PostStateEvent(NotificationTarget& target, LONG objectId, const pugi::xml_attribute& stateId,
                    bool added) {
  if (!stateId)
    return;
  if (const std::optional<LONG> code = StateEventCode(DecimalOrZero(stateId), added))
    target.PostEvent(objectId, *code, NowAsAutomationDate());
}

// Runs `apply` as one protected block: a failure ends it with `diagnostic` and its message.
template <class Apply>
void ProtectedList(const char* diagnostic, Apply&& apply) noexcept {
  try {
    apply();
  } catch (const std::exception& error) {
    logging::LogText(diagnostic + std::string(error.what()));
    logging::LogCaughtException();
  } catch (...) {
    logging::LogText(diagnostic);
    logging::LogCaughtException();
  }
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
  ProtectedList(kDeviceListFailure, [&] {
    // One consistent registry and set of definitions for the whole list.
    const std::shared_ptr<const EquipmentRegistry> registry = target.Registry();
    const std::shared_ptr<const StateDefinitionTable> definitions = target.StateDefinitions();
    for (const pugi::xml_node& element : root.children("state")) {
      if (!HasAll(element, {"deviceUID", "stateCode", "add"}))
        continue;
      const TDevItem* device =
          registry->FindDevice(StripGuidBraces(element.attribute("deviceUID").as_string()));
      if (!device) {
        logging::LogText(kUnknownDevice);
        continue;
      }
      const bool added = DecimalOrZero(element.attribute("add")) != 0;
      bool affectChildren = false;
      const LONG hostState = definitions->MapDeviceState(
          device->TypeGuid, element.attribute("stateCode").as_string(), affectChildren, added);
      target.SetObjectState(device->ObjectId, hostState, affectChildren);
      PostStateEvent(target, device->ObjectId, element.attribute("stateID"), added);
    }
  });
}

void ApplyZoneStateChanges(NotificationTarget& target, const pugi::xml_node& root) {
  ProtectedList(kZoneListFailure, [&] {
    const std::shared_ptr<const EquipmentRegistry> registry = target.Registry();
    for (const pugi::xml_node& element : root.children("zoneState")) {
      if (!HasAll(element, {"zoneID", "stateclassCode", "add"}))
        continue;
      const TDevItem* zone =
          registry->FindZone(StripGuidBraces(element.attribute("zoneID").as_string()));
      if (!zone) {
        logging::LogText(kUnknownZone);
        continue;
      }
      const bool added = DecimalOrZero(element.attribute("add")) != 0;
      target.SetObjectState(zone->ObjectId,
                            MapZoneState(element.attribute("stateclassCode").as_string(), added),
                            false);
      PostStateEvent(target, zone->ObjectId, element.attribute("stateclassID"), added);
    }
  });
}

}  // namespace pyravex
