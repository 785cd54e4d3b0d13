/*
 * Adds the configure subcommand. It checks for a usable display before anything is loaded, opens
 * the database for tree editing, creates the registered configurator in-process through COM, and
 * shows its modal window on the edit's host core. After the window returns, the configurator is
 * released before the edit is closed, and a window that never opened is reported as an error.
 */
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>

#include "common/com/Runtime.h"
#include "common/host/PluginInterfaces.h"
#include "host/cli/Commands.h"
#include "host/cli/TreeEdit.h"
#include "host/storage/NewDatabase.h"

namespace host::cli {

namespace {

struct ConfigureOptions {
  std::string database;
};

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  // An empty value counts as unset, the same as a missing variable.
  return value && *value;
}

// Qt finds a display through these: the platform QT_QPA_PLATFORM names (its first choice, without
// arguments), else X11 or Wayland as their variables announce them. "offscreen" and "minimal"
// show the window to nobody, and the modal window would wait forever. Without a display the
// configurator would refuse only after it was loaded.
bool HasDisplay() {
  if (IsSet("QT_QPA_PLATFORM")) {
    const std::string_view platforms = std::getenv("QT_QPA_PLATFORM");
    // Example: "xcb;wayland" gives "xcb"; a value without ';' or ':' is used whole, since npos
    // takes the rest of the string.
    const std::string_view first = platforms.substr(0, platforms.find_first_of(";:"));
    return first != "offscreen" && first != "minimal";
  }
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void RunConfigure(const ConfigureOptions& options) {
  if (!HasDisplay()) {
    throw CommandError(
        "no display to show the configuration window on (neither DISPLAY nor WAYLAND_DISPLAY "
        "is set, or QT_QPA_PLATFORM names a platform that shows windows to nobody): run it on a "
        "desktop, or on a virtual display with \"xvfb-run velantis-host configure --db " +
        options.database + "\"");
  }
  // Declared first, so COM stays initialised on this thread until after the edit and the
  // configurator are destroyed.
  const com::ScopedCoInitialize com(COINIT_APARTMENTTHREADED);
  TreeEdit edit = TreeEdit::Open(options.database);
  com::ComPtr<IPyratune> configurator;
  if (const HRESULT hr =
          CoCreateInstance(CLSID_PyratuneClass, nullptr, CLSCTX_INPROC_SERVER, IPyratune::Iid,
                           configurator.ReleaseAndGetVoidAddressOf());
      FAILED(hr)) {
    // The activation error text is preferred when present, as it is more specific than the
    // HRESULT's text.
    const std::string why = com::LastActivationError();
    throw CommandError("cannot create the configurator (" +
                       (why.empty() ? com::HResultText(hr) : why) +
                       "); register it with \"velantis-host register libpyratune.so\"");
  }
  VARIANT_BOOL shown = VARIANT_FALSE;
  if (const HRESULT hr =
          configurator->Show(edit.Core().Identity(), storage::kDefaultDriverType, &shown);
      FAILED(hr)) {
    throw CommandError("the configuration window failed (" + com::HResultText(hr) +
                       "); the diagnostic log says why ($VELANTIS_LOG_DIR, by default beside "
                       "velantis-host)");
  }
  // The configurator is released first, so nothing of the plug-in is still held when the edit
  // closes the database.
  configurator.Reset();
  edit.Close();
  // Show can succeed without opening its window; only the out value tells, and it is checked after
  // cleanup so the database is closed either way.
  if (shown == VARIANT_FALSE)
    throw CommandError("the configurator did not open its window: it found no database");
  std::cout << "the configuration window of " << options.database << " was closed\n";
}

}  // namespace

void AddConfigureCommand(CLI::App& app) {
  auto options = std::make_shared<ConfigureOptions>();
  auto* command = app.add_subcommand(
      "configure",
      "Opens the configuration window of the database's Rubezh driver as the platform's "
      "configuration tool does: the configurator (libpyratune.so) is found through its "
      "registration and shown with Show. Needs a display; without one, run it under Xvfb "
      "(xvfb-run velantis-host configure --db FILE). A host running on the database takes each "
      "configuration the window stores.");
  command->add_option("--db", options->database, "the host database")->required();
  command->callback([options] { RunConfigure(*options); });
}

}  // namespace host::cli
