/*
 * Runs the configuration command here and turns the other operator commands into a net text
 * "<code><object id>" that the host's network service delivers to every station or to the one
 * station a node relays to. The core is fetched from the device class on each use.
 */
#include "driver/core/TRubezhR3Net.h"

#include <string>

#include "common/host/ComMethod.h"
#include "common/host/HostNodes.h"
#include "driver/core/CommandCodes.h"
#include "driver/core/ConfigurationCommand.h"
#include "driver/core/NetRelay.h"

namespace pyravex {

namespace {

// Decimal digits joined with no separator: code 4 and object 123 give "4123".
std::string NetText(LONG code, LONG objectId) {
  return std::to_string(code) + std::to_string(objectId);
}

}  // namespace

// Throws E_UNEXPECTED without a device class, and E_NOINTERFACE when its core is not an IBCore.
com::ComPtr<IBCore> TRubezhR3Net::Core() const {
  if (!DeviceClass)
    throw host::HostCallError(E_UNEXPECTED, "TRubezhR3Net has no device class");
  com::ComPtr<IUnknown> core;
  host::CheckHost(DeviceClass->GetCore(core.ReleaseAndGetAddressOf()),
                  "IBCustomDeviceClass.GetCore");
  auto typed = core.As<IBCore>();
  if (!typed)
    throw host::HostCallError(E_NOINTERFACE, "IBCustomDeviceClass.GetCore as IBCore");
  return typed;
}

HRESULT TRubezhR3Net::ExecuteCommand(LONG objectId, LONG flag, LONG code, LONG, LONG arg5, BSTR,
                                     VARIANT_BOOL* handled) {
  return host::ComMethod([&] {
    if (!handled)
      return E_POINTER;
    *handled = VARIANT_FALSE;
    // Only the configuration command can set Handled to true; relayed commands leave it false.
    switch (code) {
      case command::kConfigure:
        if (flag == 0) {
          const com::ComPtr<IBCore> core = Core();
          *handled =
              ToVariantBool(RunConfigurationCommand(*core.Get(), "TRubezhR3Net.ExecuteCommand"));
        }
        break;
      case command::kRefreshStates:
      case command::kResetFire:
      case command::kResetAlarm:
        SendNetText(*Core().Get(), kNetTargetAllStations, NetText(code, objectId));
        break;
      case command::kGuardSet:
      case command::kGuardUnset:
      case command::kStates: {
        // A nonzero arg5 drops guard set and unset; the state request ignores arg5.
        if (arg5 != 0 && code != command::kStates)
          break;
        const com::ComPtr<IBCore> core = Core();
        const com::ComPtr<IBSubDevice> node =
            host::FindNode(*host::DeviceTreeOf(*core.Get()).Get(), objectId);
        if (!node)
          break;
        LONG station = 0;
        host::CheckHost(node->GetRelayTarget(&station), "IBSubDevice.GetRelayTarget");
        const LONG sentCode = code == command::kStates ? command::kRefreshStates : code;
        // The id sent is the one read back from the found node.
        SendNetText(*core.Get(), station, NetText(sentCode, host::NodeId(*node.Get())));
        break;
      }
      default:
        break;
    }
    return S_OK;
  });
}

}  // namespace pyravex
