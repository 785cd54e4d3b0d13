#include "driver/core/ConfigurationCommand.h"

#include <exception>
#include <string>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"
#include "driver/core/ConfigurationWindow.h"
#include "driver/core/HostEvents.h"
#include "driver/protocol/AutomationDate.h"

namespace pyravex {

namespace {
constexpr LONG kConfigurationFailedEvent = 21;
}  // namespace

bool RunConfigurationCommand(IBCore& core, const char* caller) {
  ConfigurationWindowRun run;
  try {
    run = OpenConfigurationWindow(core);
    if (!run.ReleaseFailure)
      return run.Shown;
    std::rethrow_exception(run.ReleaseFailure);
  } catch (...) {
    logging::LogText(std::string(caller) + ": Exception");
    logging::LogCaughtException();
  }
  // Object 0 as it is: the host files the event under no node of this driver.
  PostHostEvent(core, 0, kConfigurationFailedEvent, NowAsAutomationDate());
  return run.Shown;
}

}  // namespace pyravex
