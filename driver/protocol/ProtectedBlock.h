#pragma once

#include <exception>
#include <string>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"

namespace pyravex {

// Runs `body` as one protected block of the processing of what the FireSec integration client
// sent: a failure ends the block, and `diagnostic` (which ends with "Код ошибки ") followed by the
// failure's message goes to the diagnostic log with the exception. What was done before stays
// done. Never throws.
template <class Body>
void RunProtected(const char* diagnostic, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    logging::LogText(diagnostic + std::string(error.what()));
    logging::LogCaughtException();
  } catch (...) {
    logging::LogText(diagnostic);
    logging::LogCaughtException();
  }
}

}  // namespace pyravex
