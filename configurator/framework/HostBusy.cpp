#include "configurator/framework/HostBusy.h"

#include "common/host/HostCall.h"
#include "common/log/LogFile.h"

namespace pyratune {

com::ComPtr<IBAppEnviron> AppEnvironOf(IBCore& core) {
  com::ComPtr<IBAppEnviron> environ;
  host::CheckHost(core.GetAppEnviron(environ.ReleaseAndGetAddressOf()), "IBCore.GetAppEnviron");
  if (!environ)
    throw host::HostCallError(E_POINTER, "IBCore.GetAppEnviron");
  return environ;
}

HostBusy::HostBusy(IBCore& core, std::string caller)
    : environ_(AppEnvironOf(core)), caller_(std::move(caller)) {
  host::CheckHost(environ_->SetBusy(VARIANT_TRUE), "IBAppEnviron.SetBusy");
}

HostBusy::~HostBusy() {
  if (FAILED(environ_->SetBusy(VARIANT_FALSE)))
    logging::LogText(caller_ + ": the host's busy flag stays set");
}

}  // namespace pyratune
