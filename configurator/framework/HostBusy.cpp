#include "configurator/framework/HostBusy.h"

#include <mutex>

#include "common/host/HostCall.h"
#include "common/log/LogFile.h"

namespace pyratune {

namespace {

// How many HostBusy objects live: only the outermost sets and clears the flag, so that a save
// inside the configuration window does not tell the host that the window has closed.
std::mutex depthLock;
int depth = 0;

}  // namespace

com::ComPtr<IBAppEnviron> AppEnvironOf(IBCore& core) {
  com::ComPtr<IBAppEnviron> environ;
  host::CheckHost(core.GetAppEnviron(environ.ReleaseAndGetAddressOf()), "IBCore.GetAppEnviron");
  if (!environ)
    throw host::HostCallError(E_POINTER, "IBCore.GetAppEnviron");
  return environ;
}

HostBusy::HostBusy(IBCore& core, std::string caller)
    : environ_(AppEnvironOf(core)), caller_(std::move(caller)) {
  const std::lock_guard lock(depthLock);
  if (depth == 0)
    host::CheckHost(environ_->SetBusy(VARIANT_TRUE), "IBAppEnviron.SetBusy");
  ++depth;
}

HostBusy::~HostBusy() {
  const std::lock_guard lock(depthLock);
  if (--depth == 0 && FAILED(environ_->SetBusy(VARIANT_FALSE)))
    logging::LogText(caller_ + ": the host's busy flag stays set");
}

}  // namespace pyratune
