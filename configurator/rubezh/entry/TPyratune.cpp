#include "configurator/rubezh/entry/TPyratune.h"

#include <memory>
#include <string>

#include "common/host/ComMethod.h"
#include "common/host/HostCall.h"
#include "common/log/LogFile.h"
#include "common/notice/Notice.h"
#include "configurator/framework/ConfiguratorCore.h"
#include "configurator/framework/HostBusy.h"
#include "configurator/rubezh/entry/ModalRun.h"
#include "configurator/rubezh/entry/SavedNotice.h"
#include "configurator/rubezh/entry/UiApplication.h"
#include "configurator/rubezh/window/TFormRubezhConfig.h"

namespace pyratune {
namespace {

constexpr const char* kShow = "TPyratune.Show";

bool DatabaseConnected(IBCore& core) {
  com::ComPtr<IBDatabaseState> state;
  host::CheckHost(core.GetDatabaseState(state.ReleaseAndGetAddressOf()), "IBCore.GetDatabaseState");
  if (!state)
    throw host::HostCallError(E_POINTER, "IBCore.GetDatabaseState");
  VARIANT_BOOL connected = VARIANT_FALSE;
  host::CheckHost(state->IsConnected(&connected), "IBDatabaseState.IsConnected");
  return connected != VARIANT_FALSE;
}

// The platform's main window, which the configuration window would belong to and take its small
// icon from. Read as the platform hands it over, but not used: on this system the handle is the
// platform's own window id, not a window of this process's toolkit, so Qt can neither parent a
// widget to it nor ask it for an icon, and the application has no main-window handle to swap.
// The window is modal for the whole application instead, which blocks the platform's windows as
// far as they are Qt's, and keeps its own icon.
void ReadPlatformMainWindow(IBCore& core) {
  HWND mainWindow = 0;
  host::CheckHost(AppEnvironOf(core)->GetMainWindow(&mainWindow), "IBAppEnviron.GetMainWindow");
}

// True when the window was shown; false when the platform has no database (the user is told).
bool ShowConfigurationWindow(IBCore& core, LONG driverType) {
  const UiApplication application;
  if (!DatabaseConnected(core)) {
    notice::ShowNotice(
        {"Отсутствует связь с базой данных", "Внимание!", notice::NoticeIcon::Warning});
    return false;
  }
  // Builds the whole node tree from the configurator's core.
  const auto window = std::make_unique<TFormRubezhConfig>();
  ReadPlatformMainWindow(core);
  {
    const HostBusy busy(core, kShow);
    RunModal(*window);
    if (window->Saved())
      TellPlatformOfSave(core, driverType);
  }
  return true;
}

}  // namespace

HRESULT TPyratune::Show(IUnknown* core, LONG driverType, VARIANT_BOOL* result) {
  if (!result || !core)
    return E_POINTER;
  *result = VARIANT_FALSE;
  const auto platform = com::ComPtr<IUnknown>(core).As<IBCore>();
  if (!platform) {
    logging::LogText(std::string(kShow) + ": the core argument offers no IBCore");
    return E_NOINTERFACE;
  }
  const TConfiguratorCoreScope configuratorCore(platform);
  return host::ComMethod([&]() -> HRESULT {
    try {
      *result = ToVariantBool(ShowConfigurationWindow(*platform.Get(), driverType));
      return S_OK;
    } catch (const DisplayUnavailable& why) {
      logging::LogText(std::string(kShow) + ": " + why.what());
      return E_FAIL;
    } catch (...) {
      logging::LogText(std::string(kShow) + ": Exception");
      throw;
    }
  });
}

}  // namespace pyratune
