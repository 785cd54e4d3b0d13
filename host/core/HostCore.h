#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/com/ComObject.h"
#include "common/host/Core.h"
#include "common/host/DriverInterfaces.h"
#include "host/core/ChangeFeed.h"
#include "host/core/HostCoreOptions.h"
#include "host/services/AppEnviron.h"
#include "host/services/AttachedDrivers.h"
#include "host/services/HostThread.h"
#include "host/services/LockManager.h"
#include "host/storage/LiveWriter.h"
#include "host/tree/NodeListSorter.h"
#include "host/tree/TreeModel.h"

namespace host::core {

// The host core: the one object through which a plug-in reaches every host service (IBCore),
// also answering the optional IBLockProvider and IBVersionInfo. The services are made once when
// the core opens and handed out as new references on every call; each is thread-safe on its own
// (their headers say how). The core also registers the host's list sorter class for this process
// while it is open.
//
// Lifetime: the hosting program opens the core, attaches the driver objects it created, and calls
// Shutdown when it is done, which stops the host thread and drops the attached objects (they may
// hold the core themselves, so releasing references alone would never free it). Plug-ins may keep
// calling a shut-down core; it no longer calls them back.
class HostCore : public com::ComObject<IBCore, IBLockProvider, IBVersionInfo> {
 public:
  // Opens the database and loads the tree. Throws std::runtime_error with a clear text when the
  // file is missing or not a host database.
  static com::ComPtr<HostCore> Open(HostCoreOptions options);

  HRESULT STDMETHODCALLTYPE GetDatabaseState(IBDatabaseState** state) override;
  HRESULT STDMETHODCALLTYPE GetDeviceTree(IBDeviceTree** tree) override;
  HRESULT STDMETHODCALLTYPE GetAppEnviron(IBAppEnviron** environ) override;
  HRESULT STDMETHODCALLTYPE GetEventService(IBEventService** events) override;
  HRESULT STDMETHODCALLTYPE GetNetService(IBNetService** network) override;
  HRESULT STDMETHODCALLTYPE GetObjectRegistry(IBObjectRegistry** registry) override;
  HRESULT STDMETHODCALLTYPE GetLockManager(IBLockManager** manager) override;
  HRESULT STDMETHODCALLTYPE GetVersion(BSTR* version) override;

  // The device class object of a driver type, for the network service.
  void AttachDeviceClass(LONG driverType, com::ComPtr<IBCustomDeviceClass> deviceClass);
  // The device instance of a driver node, for the object registry.
  void AttachInstance(LONG driverId, com::ComPtr<IBCustomDeviceInst> instance);

  // Sets a node's station number (IBSubDevice 17, the relay target of its commands): a
  // configuration edit, stored by the next commit of its driver subtree like any other. The
  // plug-ins have no setter for it; the host's own command line has. Throws UnknownNode.
  void SetStation(LONG nodeId, LONG station);

  // Another process sharing the file (a configuration tool, the command line's import) stored
  // the configuration of `driverType` and called the device tree's method 11 on its own core:
  // this core takes the tree from the file and then does what its own method 11 does.
  void TakeStoredConfiguration(LONG driverType, LONG argument);

  // Observes posted events, state changes and configuration notices (see ChangeFeed).
  [[nodiscard]] ChangeFeed::Subscription Subscribe(ChangeFeed::Observer observer);

  // Waits until the host thread has made every call back posted so far. False on time-out.
  bool WaitForHostThread(std::chrono::milliseconds timeout);

  // Waits until the file holds every live value and event given to this core so far (see
  // LiveWriter), for a reader of the file that must see them; with OfThisThread, of the events
  // held for their thread's runtime value only the caller's.
  void CommitLiveWrites(storage::LiveWriter::Held held = storage::LiveWriter::Held::OfEveryThread);

  // The busy flag a plug-in last set through IBAppEnviron.
  bool IsBusy() const;

  // Runs the calls back already queued, stops the host thread, drops the attached driver objects,
  // commits the live writes, releases this core's locks and withdraws the sorter class.
  // Idempotent; the destructor calls it.
  void Shutdown();

 private:
  explicit HostCore(HostCoreOptions options);
  ~HostCore() override;

  // Where the core's failures go: the diagnostics of the options, else stderr. It outlives the
  // core in the objects that plug-ins may still hold.
  static std::function<void(const std::string&)> FailureReporter(const HostCoreOptions& options);
  // The configuration of `driverType` changed in the file: the observers are told, the drivers
  // get a new registry.
  void AnnounceConfiguration(LONG driverType, LONG argument);
  // After the configuration of a driver type changed (the device tree's method 11), as the
  // platform does: the device class of that type is asked to refresh its instances' registries
  // (RefreshRegistry), so that each instance gets a new registry handle and reloads its nodes and
  // settings. On the host thread, never inside the configurator's call.
  void HandOverNewRegistry(LONG driverType, LONG argument);

  const HostCoreOptions options_;
  const std::function<void(const std::string&)> reportFailure_;
  std::shared_ptr<storage::HostDatabase> database_;
  // Shared with the live writer, which may outlive the core in the objects plug-ins hold.
  const std::shared_ptr<ChangeFeed> changes_ = std::make_shared<ChangeFeed>();
  std::shared_ptr<storage::LiveWriter> liveWriter_;
  services::HostThread hostThread_;
  std::shared_ptr<services::AttachedDrivers> drivers_;
  std::shared_ptr<tree::TreeModel> tree_;
  std::optional<tree::SorterClassRegistration> sorterClass_;  // guarded by shutdownMutex_

  com::ComPtr<IBDatabaseState> databaseState_;
  com::ComPtr<IBDeviceTree> deviceTree_;
  com::ComPtr<services::AppEnviron> appEnviron_;
  com::ComPtr<IBEventService> eventService_;
  com::ComPtr<IBNetService> netService_;
  com::ComPtr<IBObjectRegistry> objectRegistry_;
  com::ComPtr<services::LockManager> lockManager_;

  std::mutex shutdownMutex_;
  bool shutDown_ = false;  // guarded by shutdownMutex_
};

}  // namespace host::core
