/*
 * After a save, tells the platform that a driver's configuration changed, but only for platforms
 * of version 2.0 or of unknown version. PlatformVersion turns every failure into nullopt, so the
 * version check never throws; only the device tree calls can.
 */
#include "configurator/rubezh/entry/SavedNotice.h"

#include "common/com/Bstr.h"
#include "common/com/ComPtr.h"
#include "common/host/HostCall.h"
#include "configurator/framework/WaitCursor.h"

namespace pyratune {

bool TellsPlatformOfSave(const std::optional<std::string>& version) {
  // A version such as "2.0.5" is told; "2.1" and "3.0" are not.
  return !version || version->starts_with("2.0");
}

std::optional<std::string> PlatformVersion(IBCore& core) noexcept {
  try {
    const auto info = com::ComPtr<IBCore>(&core).As<IBVersionInfo>();
    if (!info)
      return std::nullopt;
    com::Bstr version;
    if (FAILED(info->GetVersion(version.Out())))
      return std::nullopt;
    return version.Utf8();
  } catch (...) {
    return std::nullopt;
  }
}

void TellPlatformOfSave(IBCore& core, LONG driverType) {
  const WaitCursor hourglass;
  if (!TellsPlatformOfSave(PlatformVersion(core)))
    return;
  com::ComPtr<IBDeviceTree> tree;
  host::CheckHost(core.GetDeviceTree(tree.ReleaseAndGetAddressOf()), "IBCore.GetDeviceTree");
  // A success code with no tree is turned into E_POINTER rather than dereferenced.
  if (!tree)
    throw host::HostCallError(E_POINTER, "IBCore.GetDeviceTree");
  host::CheckHost(tree->ConfigurationChanged(driverType, -1), "IBDeviceTree.ConfigurationChanged");
}

}  // namespace pyratune
