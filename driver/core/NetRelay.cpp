/*
 * Sends a relayed command text as a wide string through the host's network service. It is tagged
 * with the driver type and channel 3, so that the driver's instances on the target station receive
 * it.
 */
#include "driver/core/NetRelay.h"

#include "common/com/Bstr.h"
#include "common/com/ComPtr.h"
#include "common/host/HostCall.h"
#include "driver/core/HostService.h"
#include "driver/product/DriverIdentity.h"

namespace pyravex {

void SendNetText(IBCore& core, LONG target, std::string_view text) {
  const com::ComPtr<IBNetService> network =
      RequireService(core, &IBCore::GetNetService, "IBCore.GetNetService");
  const com::Bstr wide(text);
  host::CheckHost(network->SendText(wide.Get(), target, kDriverType, kNetChannel),
                  "IBNetService.SendText");
}

}  // namespace pyravex
