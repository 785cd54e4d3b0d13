#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/log/DateTimeText.h"

namespace pyravex {

class NotificationTarget;

// One document pushed by the FireSec integration client, from its body to its effect on
// `target`: parsed into a document of its own; a status message ("Notification" with "Status") is
// dropped untouched; any other document is saved as `dumpFile` when one is named (logging on,
// through NotificationDumps::Process(), whose failures do not stop the notification) and then
// dispatched by its root: "States" (device states), "ZoneStates" (zone states), "Events" (the
// journal); any other root has no effect. Failures while the lists are processed are written to
// the diagnostic log and skip the rest of the list or of the document; what was done before
// stays done.
//
// Returns nullopt when the notification was taken (whatever it held), or why it was not: the body
// is empty or not a well-formed XML document (nothing changed), or an event list's events could
// not all be stored (those before the failure stay; the target pulls the rest again). Any thread;
// several notifications may be processed at once.
std::optional<std::string> ProcessNotification(
    NotificationTarget& target, std::string_view body,
    const std::optional<std::filesystem::path>& dumpFile);

// The name of a notification dump: "yyyy-mm-dd hh-nn-ss (zzz).xml" in local time. Two
// notifications within one millisecond share it, the later one replacing the earlier.
std::string NotificationDumpName(const logging::LocalDateTime& moment);

}  // namespace pyravex
