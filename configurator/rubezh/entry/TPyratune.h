#pragma once

#include "common/com/ComObject.h"
#include "common/host/PluginInterfaces.h"

namespace pyratune {

// The configurator's entry object (coclass PyratuneClass): what the platform's configuration tool,
// and the driver's command 0, create to open the Rubezh configuration window. It has no state of
// its own; one Show covers the whole life of a window.
class TPyratune : public com::ComObject<IPyratune> {
 public:
  // Shows the Rubezh configuration window modally over the host's core `core` and, when the user
  // saved, tells the platform that the configuration of `driverType` changed (TellPlatformOfSave).
  // The core is the configurator's core (ConfiguratorCore) for the duration of the call only.
  //
  // `result`: false when the platform has no database connection (the user is told, no window is
  // shown); true whenever the window was shown, saved or not. Error results: E_POINTER without
  // `core` or `result`, E_NOINTERFACE when `core` is not a host core, E_FAIL when no window can be
  // shown here (no display; logged with how to get one), and the code of a failing host call or
  // E_FAIL for any other failure (logged). The host's busy flag is set while the window is open
  // and cleared afterwards, also on failure. Runs on the caller's thread, which must be the UI
  // thread when the caller runs a QApplication; returns when the window has closed.
  HRESULT STDMETHODCALLTYPE Show(IUnknown* core, LONG driverType, VARIANT_BOOL* result) override;
};

}  // namespace pyratune
