#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/com/Types.h"

namespace host::core {

// How a hosting program opens a core.
struct HostCoreOptions {
  // The host database file; it must exist (see storage::CreateNewDatabase).
  std::filesystem::path database;
  // What IBVersionInfo answers.
  std::string version = "2.0.1";
  // Simulates a platform whose database is not connected: IBDatabaseState answers false. The
  // tree still works from the file.
  bool simulateMissingDatabase = false;
  // The most objects the object registry grants one registration; none: all of them.
  std::optional<LONG> grantLimit;
  // This host's station number: the relay target that reaches it (0 always does).
  LONG station = 0;
  // What IBAppEnviron gives as the main window; 0 in a headless host.
  HWND mainWindow = 0;
  // Told about failures no caller can be told of (a plug-in call on the host thread that
  // failed, a commit of states or of events nobody waits for). Called on the host thread or the
  // live writer's. Default: one line on standard error.
  std::function<void(const std::string&)> diagnostics;
  // How long an event waits for the runtime value its thread writes next, to be stored with it
  // (see storage::LiveWriter). Far longer than a driver takes between the two calls, also on a
  // machine so busy that its thread waits for a core; short enough for the live view.
  std::chrono::milliseconds eventHold{250};
};

}  // namespace host::core
