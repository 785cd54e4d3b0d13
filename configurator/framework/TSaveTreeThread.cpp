/*
 * Runs the background commit of one driver subtree and keeps any exception for the UI thread.
 */
#include "configurator/framework/TSaveTreeThread.h"

#include "common/com/Runtime.h"
#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"

namespace pyratune {

void TSaveTreeThread::run() {
  // COM is initialised for this worker thread for the duration of run.
  const com::ScopedCoInitialize com(COINIT_MULTITHREADED);
  try {
    host::CheckHost(host::DeviceTreeOf(*core_.Get())->StoreSubtree(subDevice_.Get()),
                    "IBDeviceTree.StoreSubtree");
  } catch (...) {
    // Read through Failure() after the thread finishes, so the UI thread can rethrow it.
    failure_ = std::current_exception();
  }
}

}  // namespace pyratune
