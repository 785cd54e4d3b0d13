/*
 * Handles one pushed document: it is loaded, status messages are dropped, a dump is saved when one
 * is named, and then the document is routed by its root name. "Events" goes through ParseEvents
 * and may return a refusal text; "States" and "ZoneStates" go to the state handlers inside one
 * protected block. The dump-name helper formats a local time as a fixed-width file name.
 */
#include "driver/protocol/Notification.h"

#include <cstdio>

#include <pugixml.hpp>

#include "driver/protocol/DriverErrors.h"
#include "driver/protocol/EventList.h"
#include "driver/protocol/NotificationDumps.h"
#include "driver/protocol/NotificationTarget.h"
#include "driver/protocol/ProtectedBlock.h"
#include "driver/protocol/ReplyDocument.h"
#include "driver/protocol/StateNotifications.h"

namespace pyravex {
namespace {

constexpr const char* kGeneralFailure = "Общая ошибка разбора данных с SDK. Код ошибки ";

bool IsStatusMessage(const pugi::xml_node& root) {
  return std::string_view(root.name()) == "Notification" && root.attribute("Status");
}

// An event list the host could not take whole is refused, so that the peer sees it was not taken;
// the target pulls the events again.
std::optional<std::string> TakeEvents(NotificationTarget& target, const pugi::xml_node& root) {
  // A target that is still pulling earlier unstored events refuses this list without parsing it,
  // so LastMesID cannot move past the events being pulled.
  if (!target.TakesPushedEvents())
    return "earlier events could not be stored; they are being pulled again";
  if (ParseEvents(target, root))
    return std::nullopt;
  // The target is told before the refusal; the events already posted from this list stay posted.
  target.PushedEventsNotStored();
  return "the events could not be stored; they are being pulled again";
}

void Dispatch(NotificationTarget& target, const pugi::xml_node& root) {
  const std::string_view name = root.name();
  if (name == "States")
    ApplyDeviceStateChanges(target, root);
  else if (name == "ZoneStates")
    ApplyZoneStateChanges(target, root);
}

}  // namespace

std::optional<std::string> ProcessNotification(
    NotificationTarget& target, std::string_view body,
    const std::optional<std::filesystem::path>& dumpFile) {
  if (body.empty())
    return "the request carries no body";
  pugi::xml_document document;
  try {
    // Only XmlFormatError becomes a refusal; any other exception from the load leaves this
    // function.
    LoadReplyDocument(document, body);
  } catch (const XmlFormatError& error) {
    return std::string("the body is not well-formed XML: ") + error.what();
  }
  const pugi::xml_node root = document.document_element();
  // The status check comes before the dump, so status messages are never saved.
  if (IsStatusMessage(root))
    return std::nullopt;
  if (dumpFile)
    NotificationDumps::Process().Save(document, *dumpFile);
  if (std::string_view(root.name()) == "Events")
    return TakeEvents(target, root);
  RunProtected(kGeneralFailure, [&] { Dispatch(target, root); });
  return std::nullopt;
}

std::string NotificationDumpName(const logging::LocalDateTime& moment) {
  // The format needs 29 characters plus the terminator, well within 128 for in-range field values.
  char name[128];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d %02d-%02d-%02d (%03d).xml", moment.year,
                moment.month, moment.day, moment.hour, moment.minute, moment.second,
                moment.millisecond);
  return name;
}

}  // namespace pyravex
