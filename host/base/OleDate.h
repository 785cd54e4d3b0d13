#pragma once

#include <chrono>
#include <string>

#include "common/com/Types.h"

// The platform's date-time values: local time as an automation date (days since 30 December
// 1899, the fraction giving the time of day).
namespace host {

DATE ToOleDate(std::chrono::system_clock::time_point time);
DATE OleDateNow();

// "2026-12-12 16:07:20.123"; dates before 1899-12-30 are not used by this host.
std::string FormatOleDate(DATE date);

}  // namespace host
