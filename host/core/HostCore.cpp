/*
 * Builds a host core on one database. The database, live writer, host thread, attached drivers and
 * tree model are shared by the service objects that the Get methods hand out. Journal entries and
 * node state changes go to the change feed. An announced or stored configuration is published,
 * then passed to the device classes of its driver type on the host thread. Shutdown runs once,
 * whether called directly or from the destructor.
 */
#include "host/core/HostCore.h"

#include <unistd.h>

#include <iostream>
#include <random>
#include <stdexcept>

#include "host/base/HostMethod.h"
#include "host/services/DatabaseState.h"
#include "host/services/EventService.h"
#include "host/services/NetService.h"
#include "host/services/ObjectRegistry.h"
#include "host/tree/DeviceTreeObject.h"

namespace host::core {

namespace {

// Names one lock manager among all the host processes sharing a file.
std::string NewLockOwnerToken() {
  std::random_device random;
  std::uniform_int_distribution<unsigned long long> digits;
  // The random part tells apart two cores in one process, which share the process id.
  return std::to_string(::getpid()) + "-" + std::to_string(digits(random));
}

template <class Service, class Interface>
HRESULT HandOut(const com::ComPtr<Service>& service, Interface** out) {
  return HostMethod([&] {
    auto& slot = OutArgument(out);
    slot = service.Get();
    // The caller gets its own reference to the shared service, so one AddRef is taken for it.
    slot->AddRef();
  });
}

}  // namespace

com::ComPtr<HostCore> HostCore::Open(HostCoreOptions options) {
  return com::ComPtr<HostCore>(new HostCore(std::move(options)));
}

HostCore::HostCore(HostCoreOptions options)
    : options_(std::move(options)),
      reportFailure_(FailureReporter(options_)),
      database_(storage::HostDatabase::Open(options_.database)),
      liveWriter_(std::make_shared<storage::LiveWriter>(
          database_,
          [changes = changes_](const std::vector<storage::JournalEntry>& entries) {
            for (const storage::JournalEntry& entry : entries)
              changes->Publish(entry);
          },
          reportFailure_, options_.eventHold)),
      hostThread_(reportFailure_),
      drivers_(std::make_shared<services::AttachedDrivers>()),
      tree_(std::make_shared<tree::TreeModel>(database_, liveWriter_,
                                              [changes = changes_](LONG nodeId, LONG state) {
                                                changes->Publish(StateChanged{nodeId, state});
                                              })),
      sorterClass_(std::in_place) {
  databaseState_ = com::MakeCom<services::DatabaseState>(!options_.simulateMissingDatabase);
  // The device tree calls back into this core when a configuration is announced through it.
  deviceTree_ = com::MakeCom<tree::DeviceTreeObject>(tree_, [this](LONG driverType, LONG argument) {
    AnnounceConfiguration(driverType, argument);
  });
  appEnviron_ = com::MakeCom<services::AppEnviron>(options_.mainWindow);
  eventService_ = com::MakeCom<services::EventService>(liveWriter_);
  netService_ = com::MakeCom<services::NetService>(drivers_, hostThread_, options_.station);
  objectRegistry_ =
      com::MakeCom<services::ObjectRegistry>(drivers_, hostThread_, options_.grantLimit);
  // Each lock is owned by this process id together with a random token, so locks of different
  // cores are told apart.
  lockManager_ = com::MakeCom<services::LockManager>(
      database_, storage::LockTable::Owner{::getpid(), NewLockOwnerToken()});
}

HostCore::~HostCore() {
  Shutdown();
}

void HostCore::Shutdown() {
  std::lock_guard lock(shutdownMutex_);
  // Under shutdownMutex_, any call after the first returns at once, including the destructor's
  // after an explicit Shutdown.
  if (shutDown_)
    return;
  shutDown_ = true;
  // The host thread stops before the drivers are cleared, and pending live writes are flushed
  // before the locks are released.
  hostThread_.Stop();
  drivers_->Clear();
  liveWriter_->Flush();
  try {
    lockManager_->ReleaseAll();
  } catch (const std::exception& error) {
    reportFailure_(std::string("cannot release the locks of this host: ") + error.what());
  }
  sorterClass_.reset();
}

std::function<void(const std::string&)> HostCore::FailureReporter(const HostCoreOptions& options) {
  // A diagnostics callback from the options wins; without one, failures go to standard error.
  if (options.diagnostics)
    return options.diagnostics;
  return [](const std::string& why) { std::cerr << "velantis-host: " << why << '\n'; };
}

HRESULT HostCore::GetDatabaseState(IBDatabaseState** state) {
  return HandOut(databaseState_, state);
}

HRESULT HostCore::GetDeviceTree(IBDeviceTree** tree) {
  return HandOut(deviceTree_, tree);
}

HRESULT HostCore::GetAppEnviron(IBAppEnviron** environ) {
  return HandOut(appEnviron_, environ);
}

HRESULT HostCore::GetEventService(IBEventService** events) {
  return HandOut(eventService_, events);
}

HRESULT HostCore::GetNetService(IBNetService** network) {
  return HandOut(netService_, network);
}

HRESULT HostCore::GetObjectRegistry(IBObjectRegistry** registry) {
  return HandOut(objectRegistry_, registry);
}

HRESULT HostCore::GetLockManager(IBLockManager** manager) {
  return HandOut(lockManager_, manager);
}

HRESULT HostCore::GetVersion(BSTR* version) {
  return HostMethod([&] {
    auto& out = OutArgument(version);
    out = com::Utf8ToBstr(options_.version);
  });
}

void HostCore::TakeStoredConfiguration(LONG driverType, LONG argument) {
  // The tree reloads from the database before the announcement, so observers and device classes
  // see the stored configuration.
  tree_->Reload();
  AnnounceConfiguration(driverType, argument);
}

void HostCore::AnnounceConfiguration(LONG driverType, LONG argument) {
  changes_->Publish(ConfigurationChanged{driverType, argument});
  HandOverNewRegistry(driverType, argument);
}

void HostCore::HandOverNewRegistry(LONG driverType, LONG argument) {
  for (const auto& deviceClass : drivers_->DeviceClasses(driverType)) {
    // Every device class attached for the driver type gets RefreshRegistry on the host thread, and
    // a failing HRESULT is thrown there, not to this method's caller.
    hostThread_.Post([deviceClass, argument] {
      const HRESULT hr = deviceClass->RefreshRegistry(argument);
      if (FAILED(hr))
        throw std::runtime_error("RefreshRegistry failed: " + com::HResultText(hr));
    });
  }
}

void HostCore::AttachDeviceClass(LONG driverType, com::ComPtr<IBCustomDeviceClass> deviceClass) {
  drivers_->AttachDeviceClass(driverType, std::move(deviceClass));
}

void HostCore::AttachInstance(LONG driverId, com::ComPtr<IBCustomDeviceInst> instance) {
  drivers_->AttachInstance(driverId, std::move(instance));
}

void HostCore::SetStation(LONG nodeId, LONG station) {
  tree_->Edit(nodeId, [station](storage::NodeConfig& node) { node.station = station; });
}

ChangeFeed::Subscription HostCore::Subscribe(ChangeFeed::Observer observer) {
  return changes_->Subscribe(std::move(observer));
}

bool HostCore::WaitForHostThread(std::chrono::milliseconds timeout) {
  return hostThread_.WaitIdle(timeout);
}

void HostCore::CommitLiveWrites(storage::LiveWriter::Held held) {
  liveWriter_->Flush(held);
}

bool HostCore::IsBusy() const {
  return appEnviron_->IsBusy();
}

}  // namespace host::core
