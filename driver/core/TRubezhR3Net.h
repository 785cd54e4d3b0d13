#pragma once

#include "common/host/Core.h"
#include "common/host/PluginInterfaces.h"
#include "driver/framework/TNetDriver.h"

namespace pyravex {

// The driver's network relay (coclass RubezhR3Net). On a station without the connection to the
// FireSec integration client it opens the configuration window locally or turns an operator
// command into a short text that the host's network service carries to the driver's instances,
// which execute it through ReceiveNetString. Called by the device class on host threads.
class TRubezhR3Net : public com::ComExtends<TNetDriver, IRubezhR3Net> {
 public:
  // Handled := false, then by code: 0 (flag 0) opens the configuration window; 1, 2, 3 relay
  // the code and the object to every station; 4, 5 (arg5 0) and 99 relay to the node's station
  // when the node exists. A state refresh (99) travels as code 1, the only form in which a
  // receiving instance understands it.
  HRESULT STDMETHODCALLTYPE ExecuteCommand(LONG objectId, LONG flag, LONG code, LONG arg4,
                                           LONG arg5, BSTR origin, VARIANT_BOOL* handled) override;

 private:
  com::ComPtr<IBCore> Core() const;
};

}  // namespace pyravex
