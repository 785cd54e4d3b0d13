/*
 * Opens the configurator COM object for this driver type. When the core offers a lock provider, it
 * does so under a write lock on the driver's devices. The lock is requested first. A refusal shows
 * the lock manager's message and gives an empty run. After the window the lock is released whether
 * the window returned or threw; only a failed release after a normal return is handed back instead
 * of thrown.
 */
#include "driver/core/ConfigurationWindow.h"

#include "common/com/Bstr.h"
#include "common/com/ComPtr.h"
#include "common/com/Runtime.h"
#include "common/host/HostCall.h"
#include "common/host/PluginInterfaces.h"
#include "common/notice/Notice.h"
#include "driver/core/HostService.h"
#include "driver/product/DriverIdentity.h"

namespace pyravex {
namespace {

bool ShowConfigurator(IBCore& core) {
  com::ComPtr<IPyratune> configurator;
  host::CheckHost(CoCreateInstance(CLSID_PyratuneClass, nullptr, CLSCTX_INPROC_SERVER,
                                   IPyratune::Iid, configurator.ReleaseAndGetVoidAddressOf()),
                  "CoCreateInstance(PyratuneClass)");
  VARIANT_BOOL result = VARIANT_FALSE;
  host::CheckHost(configurator->Show(&core, kDriverType, &result), "IPyratune.Show");
  // Any value other than VARIANT_FALSE counts as shown, not only VARIANT_TRUE.
  return result != VARIANT_FALSE;
}

com::ComPtr<IBLockManager> LockManagerOf(IBLockProvider& provider) {
  return RequireService(provider, &IBLockProvider::GetLockManager, "IBLockProvider.GetLockManager");
}

void ReleaseLock(IBLockProvider& provider, LONG lockId) {
  host::CheckHost(LockManagerOf(provider)->ReleaseLock(lockId), "IBLockManager.ReleaseLock");
}

}  // namespace

std::string ConfigurationLockRequest() {
  return "<devices id=\"" + std::to_string(kDriverType) + "\" lockType=\"Write\" />";
}

ConfigurationWindowRun OpenConfigurationWindow(IBCore& core) {
  const com::ComPtr<IBLockProvider> provider = com::ComPtr<IBCore>(&core).As<IBLockProvider>();
  // A core without a lock provider gets the window with no lock, so there is nothing to release.
  if (!provider)
    return {ShowConfigurator(core), nullptr};

  LONG lockId = 0;
  com::Bstr message;
  VARIANT_BOOL granted = VARIANT_FALSE;
  host::CheckHost(LockManagerOf(*provider.Get())
                      ->RequestLock(com::Bstr(ConfigurationLockRequest()).Get(), &lockId,
                                    message.Out(), &granted),
                  "IBLockManager.RequestLock");
  if (granted == VARIANT_FALSE) {
    notice::ShowNotice({message.Utf8(), "Ошибка!", notice::NoticeIcon::Warning});
    // A default run: Shown is false and ReleaseFailure is empty.
    return {};
  }

  ConfigurationWindowRun run;
  try {
    run.Shown = ShowConfigurator(core);
  } catch (...) {
    // The window's failure is what the caller reports; the lock goes in any case.
    try {
      ReleaseLock(*provider.Get(), lockId);
    } catch (...) {
    }
    // The window's own exception is rethrown; a release failure at this point is swallowed so that
    // it cannot replace it.
    throw;
  }
  try {
    ReleaseLock(*provider.Get(), lockId);
  } catch (...) {
    run.ReleaseFailure = std::current_exception();
  }
  return run;
}

}  // namespace pyravex
