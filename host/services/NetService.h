#pragma once

#include <memory>

#include "common/com/ComObject.h"
#include "common/host/Services.h"
#include "host/services/AttachedDrivers.h"
#include "host/services/HostThread.h"

namespace host::services {

// The network service (IBCore 7). This host is one station, numbered `station`.
// SendText(text, target, driverType, mode):
//   - target 0 means every station, so this one; a target equal to this station's number means
//     this station; any other target names a station this host does not have: nothing is
//     delivered and the call answers S_FALSE.
//   - the text goes to every device class object of `driverType` attached to the core, through
//     its ReceiveNetString (IBCustomDeviceClass 8) with the text and `mode` (the channel: the
//     driver instance acts on channel 3 only). With no class of that type attached: S_FALSE.
//   - delivery is asynchronous, on the host thread, in the order of sending, as a network would
//     deliver it; the sender never sees itself called back inside SendText. A failing receiver
//     is reported to the core's diagnostics and does not stop delivery to the others.
// Thread-safe.
class NetService : public com::ComObject<IBNetService> {
 public:
  NetService(std::shared_ptr<AttachedDrivers> drivers, HostThread& hostThread, LONG station)
      : drivers_(std::move(drivers)), hostThread_(hostThread), station_(station) {}

  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SendText(BSTR text, LONG target, LONG driverType, LONG mode) override;

 private:
  const std::shared_ptr<AttachedDrivers> drivers_;
  HostThread& hostThread_;  // owned by the core, outlives every call into this service
  const LONG station_;
};

}  // namespace host::services
