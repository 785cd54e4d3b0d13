#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "common/com/Types.h"

namespace host::run {

struct RunOptions {
  std::filesystem::path database;
  // Stop after this many seconds; none: only on SIGINT or SIGTERM.
  std::optional<double> seconds;
  // This host's station number (the relay target that reaches it).
  LONG station = 0;
};

// `velantis-host run`: runs every driver registered in the drivers' component category on the
// database, as the platform's server does, until SIGINT, SIGTERM or the end of the run time.
//
//  1. Takes the database's control socket (a second host on one database is refused), so that
//     `velantis-host command` reaches this host.
//  2. Finds the drivers through the category, reads their number, class id and version, and
//     brings the database up to each driver's update scripts (see ApplyDriverUpdates).
//  3. Opens the host core on the main thread, which runs the headless main loop as the process's
//     main-thread dispatcher; plug-in calls that need the main thread and operator commands run
//     there.
//  4. Starts each driver (LoadedDriver). When a driver reports at start-up that its notification
//     server cannot listen (event 3 on its driver node), the port is taken by another host or
//     program: the host stops and fails with that reason.
//  5. Shows the live view (LiveView) on `out` until it is asked to stop, then stops the drivers
//     and the core, unloads the modules it can (naming on `err` each one that stays loaded), and
//     prints every change made up to the end.
//
// Throws std::runtime_error with a clear text when it cannot start; returns after a clean stop,
// whether every module was unloaded. A module that stays loaded may still run threads of its own.
// Must be called on the program's main thread before it starts any other thread.
bool RunHost(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host::run
