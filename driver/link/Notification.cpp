#include "driver/link/Notification.h"

#include <cstdio>
#include <mutex>

#include <pugixml.hpp>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"
#include "driver/core/DriverErrors.h"
#include "driver/core/ReplyDocument.h"
#include "driver/core/TRubezhR3Int.h"
#include "driver/link/EventList.h"
#include "driver/link/StateNotifications.h"

namespace pyravex {
namespace {

constexpr const char* kGeneralFailure = "Общая ошибка разбора данных с SDK. Код ошибки ";

bool IsStatusMessage(const pugi::xml_node& root) {
  return std::string_view(root.name()) == "Notification" && root.attribute("Status");
}

// Writes the dump. Dumps of the same millisecond name the same file, so writers take turns and
// each file holds one whole document. A dump that cannot be written does not stop the
// notification: it is told to the diagnostic log and the states and events are still taken.
void DumpNotification(const TRubezhR3Int& owner, const pugi::xml_document& document) {
  static std::mutex dumpLock;
  try {
    const std::filesystem::path file =
        owner.LogsFolder() / NotificationDumpName(logging::LocalDateTime::Now());
    std::lock_guard lock(dumpLock);
    SaveDocumentFile(document, file);
  } catch (...) {
    logging::LogText("TSDKDataModule.IdHTTPServerCommandGet: Exception");
    logging::LogCaughtException();
  }
}

void Dispatch(TRubezhR3Int& owner, const pugi::xml_node& root) {
  const std::string_view name = root.name();
  if (name == "States")
    ApplyDeviceStateChanges(owner, root);
  else if (name == "ZoneStates")
    ApplyZoneStateChanges(owner, root);
  else if (name == "Events")
    ParseEvents(owner, root, /*pulled=*/false);
}

}  // namespace

std::optional<std::string> ProcessNotification(TRubezhR3Int& owner, std::string_view body) {
  if (body.empty())
    return "the request carries no body";
  pugi::xml_document document;
  try {
    LoadReplyDocument(document, body);
  } catch (const XmlFormatError& error) {
    return std::string("the body is not well-formed XML: ") + error.what();
  }
  const pugi::xml_node root = document.document_element();
  if (IsStatusMessage(root))
    return std::nullopt;
  if (owner.LoggingEnabled())
    DumpNotification(owner, document);
  try {
    Dispatch(owner, root);
  } catch (const std::exception& error) {
    logging::LogText(kGeneralFailure + std::string(error.what()));
    logging::LogCaughtException();
  } catch (...) {
    logging::LogText(kGeneralFailure);
    logging::LogCaughtException();
  }
  return std::nullopt;
}

std::string NotificationDumpName(const logging::LocalDateTime& moment) {
  char name[128];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d %02d-%02d-%02d (%03d).xml", moment.year,
                moment.month, moment.day, moment.hour, moment.minute, moment.second,
                moment.millisecond);
  return name;
}

}  // namespace pyravex
