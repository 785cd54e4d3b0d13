#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "common/com/ComPtr.h"
#include "common/com/Types.h"
#include "driver/core/TRubezhR3Int.h"
#include "driver/link/Clock.h"
#include "driver/link/LinkTiming.h"
#include "driver/link/TSDKDataModule.h"
#include "driver/product/TPyravexClass.h"
#include "host/core/HostCore.h"
#include "testing/HostRecorder.h"
#include "testing/SiteLayout.h"

namespace pyravex::testkit {

// Waits that keep the link's behaviour but not its tempo, on the system's clock.
LinkTiming FastTiming();

// The driver as a host runs it: opens the host on the site's database, creates the driver's device
// class and one RubezhR3Int instance for the driver node on a TSDKDataModule of its own, records
// what the host is told, and tears all of it down in the order a host would. The clock outlives
// the driver. Free of any test framework.
class HostedDriver {
 public:
  HostedDriver(const SiteDatabase& site, std::filesystem::path moduleFolder,
               LinkTiming timing = FastTiming(), Clock& clock = SystemClock());
  ~HostedDriver();

  TRubezhR3Int& Instance() { return *instance_.Get(); }
  host::core::HostCore& Core() { return *core_.Get(); }
  TSDKDataModule& Link() { return *link_; }
  HostRecorder& Recorder() { return *recorder_; }

  // What the host does for a driver: a new registry handle (SetRegistryHandle, which restarts the
  // notification server), then RegistryDone. Waits until the instance is active.
  void RefreshRegistry();
  void Start();
  void Stop();

  LONG State(LONG nodeId);
  // Runs ExecuteCommand as the host would; Handled.
  bool Execute(LONG objectId, LONG code, const std::string& origin = {});

 private:
  com::ComPtr<host::core::HostCore> core_;
  std::unique_ptr<HostRecorder> recorder_;
  std::unique_ptr<TSDKDataModule> link_;
  com::ComPtr<TPyravexClass> deviceClass_;
  com::ComPtr<TRubezhR3Int> instance_;
};

}  // namespace pyravex::testkit
