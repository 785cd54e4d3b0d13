/*
 * Checks the target against this station and looks up the device classes of the driver type, then
 * hands a copy of the text to the host thread. There, each receiver is called in turn, and one
 * error is thrown that names every failed result.
 */
#include "host/services/NetService.h"

#include <stdexcept>

#include "common/com/Bstr.h"
#include "host/base/HostMethod.h"

namespace host::services {

HRESULT NetService::SendText(BSTR text, LONG target, LONG driverType, LONG mode) {
  return HostMethod([&]() -> HRESULT {
    if (target != 0 && target != station_)
      return S_FALSE;
    auto receivers = drivers_->DeviceClasses(driverType);
    if (receivers.empty())
      return S_FALSE;
    // The text is copied into a new Bstr owned by the posted task, so delivery does not depend on
    // the caller's BSTR after SendText returns.
    com::Bstr copy(com::BstrToUtf8(text));
    hostThread_.Post([receivers = std::move(receivers), copy = std::move(copy), mode] {
      std::string failures;
      for (const auto& receiver : receivers) {
        const HRESULT hr = receiver->ReceiveNetString(copy.Get(), mode);
        if (FAILED(hr))
          failures += (failures.empty() ? "" : ", ") + com::HResultText(hr);
      }
      if (!failures.empty())
        throw std::runtime_error("a device class refused a network text: " + failures);
    });
    return S_OK;
  });
}

}  // namespace host::services
