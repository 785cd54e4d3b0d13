#pragma once

#include "common/com/Types.h"
#include "common/log/DateTimeText.h"

// Times handed to the host: local date and time as an automation date (days since 30 December
// 1899, the fraction giving the time of day).
namespace pyravex {

DATE ToAutomationDate(const logging::LocalDateTime& moment);

// The current local time.
DATE NowAsAutomationDate();

}  // namespace pyravex
