/*
 * Assembles a host core opened on a site database, the driver's device class and one driver
 * instance on a link of its own. The recorder subscribes in the initializer list, before the body
 * creates the instance, so changes the instance causes from its start are recorded. The destructor
 * unwinds in reverse: the instance stops and is released before its link is destroyed, and the
 * core shuts down before the device class is cleared. RefreshRegistry, State and Execute go
 * through the same host calls a host makes.
 */
#include "testing/HostedDriver.h"

#include <stdexcept>

#include "common/com/Bstr.h"
#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "driver/product/DriverIdentity.h"
#include "testing/Eventually.h"

namespace pyravex::testkit {
namespace {

using namespace std::chrono_literals;

host::core::HostCoreOptions Options(const std::filesystem::path& database) {
  host::core::HostCoreOptions options;
  options.database = database;
  return options;
}

}  // namespace

// Every pause and worker wait is cut to between 1 and 300 ms, while the server's stop wait gets 3
// seconds.
LinkTiming FastTiming() {
  LinkTiming timing;
  timing.IdleRound = 20ms;
  timing.RetryPause = 20ms;
  timing.AnsweredPause = 1ms;
  timing.WorkerStopWait = 300ms;
  timing.WorkerForcedWait = 300ms;
  timing.ServerStopWait = 3000ms;
  return timing;
}

HostedDriver::HostedDriver(const SiteDatabase& site, std::filesystem::path moduleFolder,
                           LinkTiming timing, Clock& clock)
    : core_(host::core::HostCore::Open(Options(site.File))),
      recorder_(std::make_unique<HostRecorder>(*core_.Get())),
      link_(std::make_unique<TSDKDataModule>(timing, clock)) {
  // The class is given the core before it is attached under kDriverType, and InitInstance below
  // needs the class's identity, so this order is kept.
  deviceClass_ = com::MakeCom<TPyravexClass>();
  host::CheckHost(deviceClass_->SetCore(core_->Identity()), "SetCore");
  core_->AttachDeviceClass(kDriverType, deviceClass_);
  // The instance gets a raw pointer to the link. link_ owns the link and is reset in the
  // destructor only after DoneInstance.
  instance_ = com::MakeCom<TRubezhR3Int>(link_.get(), std::move(moduleFolder));
  host::CheckHost(instance_->InitInstance(site.DriverId, 0, deviceClass_->Identity()),
                  "InitInstance");
  // The core attaches the instance under the same driver id that InitInstance was given.
  core_->AttachInstance(site.DriverId, com::ComPtr<IBCustomDeviceInst>(instance_.Get()));
}

HostedDriver::~HostedDriver() {
  // Unlike Stop(), the result is not checked here, so teardown goes on whatever the instance
  // returns.
  instance_->Stop();
  // The link lets go of the instance with its server here, and goes after it as a module's link
  // does.
  instance_->DoneInstance();
  link_.reset();
  core_->Shutdown();
  deviceClass_->Clear();
}

void HostedDriver::RefreshRegistry() {
  com::ComPtr<IBObjectRegistry> registry;
  host::CheckHost(core_->GetObjectRegistry(registry.ReleaseAndGetAddressOf()), "GetObjectRegistry");
  host::CheckHost(registry->Refresh(kObjectRegistryKind), "Refresh");
  // The short-circuit skips the activity poll when the host thread did not settle within 10 s. The
  // second wait lets the host thread settle again after activation before the test continues.
  if (!core_->WaitForHostThread(10s) || !Eventually([&] { return instance_->IsActive(); }, 10s))
    throw std::runtime_error("the instance did not become active");
  core_->WaitForHostThread(10s);
}

void HostedDriver::Start() {
  host::CheckHost(instance_->Start(), "Start");
}

void HostedDriver::Stop() {
  host::CheckHost(instance_->Stop(), "Stop");
}

LONG HostedDriver::State(LONG nodeId) {
  // The node is looked up in the core's device tree on every call, and a missing node throws
  // instead of returning a state.
  com::ComPtr<IBDeviceTree> tree = host::DeviceTreeOf(*core_.Get());
  const com::ComPtr<IBSubDevice> node = host::FindNode(*tree.Get(), nodeId);
  if (!node)
    throw std::runtime_error("no node " + std::to_string(nodeId));
  return host::NodeState(*node.Get());
}

bool HostedDriver::Execute(LONG objectId, LONG code, const std::string& origin) {
  VARIANT_BOOL handled = VARIANT_FALSE;
  const com::Bstr originText(origin);
  host::CheckHost(instance_->ExecuteCommand(objectId, 0, code, 0, 0, originText.Get(), &handled),
                  "ExecuteCommand");
  // Any value other than VARIANT_FALSE counts as handled, since VARIANT_TRUE is -1 rather than 1.
  return handled != VARIANT_FALSE;
}

}  // namespace pyravex::testkit
