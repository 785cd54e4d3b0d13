#include "driver/core/NetRelay.h"

#include "common/com/Bstr.h"
#include "common/com/ComPtr.h"
#include "common/host/HostCall.h"
#include "driver/product/DriverIdentity.h"

namespace pyravex {

void SendNetText(IBCore& core, LONG target, std::string_view text) {
  com::ComPtr<IBNetService> network;
  host::CheckHost(core.GetNetService(network.ReleaseAndGetAddressOf()), "IBCore.GetNetService");
  if (!network)
    throw host::HostCallError(E_POINTER, "IBCore.GetNetService");
  const com::Bstr wide(text);
  host::CheckHost(network->SendText(wide.Get(), target, kDriverType, kNetChannel),
                  "IBNetService.SendText");
}

}  // namespace pyravex
