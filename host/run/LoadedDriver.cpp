/*
 * Starts one driver inside this host and tears it down again. The device class object is created
 * through COM, given its number and the core, and attached to the core. Start then walks the
 * driver nodes of that number in the device tree. For each one it starts an instance when the
 * node's station is this host's, and creates a relay for every other station named in the node's
 * subtree. `instances_` and `relays_` record only what was actually created, so Stop knows what to
 * undo, whether it runs after a failed start or from the destructor. Execute uses the same records
 * to decide whether a command can be taken here.
 */
#include "host/run/LoadedDriver.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "common/com/Runtime.h"
#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"

namespace host::run {

namespace {

// The kind of registration the driver asks the object registry for.
constexpr LONG kRegistryKind = 64;
// How long start-up waits for the host thread to answer a registration.
constexpr std::chrono::seconds kRegistryPatience{10};

// The stations named by `node` and every node below it.
void CollectStations(IBSubDevice& node, std::set<LONG>& stations) {
  // Recurses through the whole subtree. The set drops duplicates, so a station named by many nodes
  // still yields only one relay.
  stations.insert(NodeStation(node));
  for (const auto& child : NodeChildren(node))
    CollectStations(*child.Get(), stations);
}

// Formats an HRESULT as "failed: " plus its text, for the error messages built below.
std::string Failure(HRESULT hr) {
  return "failed: " + com::HResultText(hr);
}

}  // namespace

LoadedDriver::LoadedDriver(const DriverDescription& driver, core::HostCore& core, LONG station,
                           Report note)
    : number_(driver.number),
      version_(driver.version),
      core_(core),
      station_(station),
      note_(std::move(note)) {
  // CLSCTX_INPROC_SERVER loads the class into this process. If this fails, nothing has been
  // attached yet, so the constructor can throw without a Stop.
  const HRESULT created =
      CoCreateInstance(driver.deviceClass, nullptr, CLSCTX_INPROC_SERVER, IBCustomDeviceClass::Iid,
                       deviceClass_.ReleaseAndGetVoidAddressOf());
  if (FAILED(created)) {
    // The activation error text is used when it is not empty, and the bare HRESULT text otherwise.
    const std::string why = com::LastActivationError();
    throw std::runtime_error("driver " + std::to_string(number_) + ": cannot create its class " +
                             com::GuidToString(driver.deviceClass) + ": " +
                             (why.empty() ? com::HResultText(created) : why));
  }
  // Everything after creation is inside this try so that whatever was attached or started is
  // undone before the error propagates.
  try {
    CheckHost(deviceClass_->SetClassNumber(number_), "IBCustomDeviceClass.SetClassNumber");
    // The number and the core are set before anything is attached or started, so the class has
    // both before its first instance or relay exists.
    CheckHost(deviceClass_->SetCore(static_cast<IBCore*>(&core_)), "IBCustomDeviceClass.SetCore");
    core_.AttachDeviceClass(number_, deviceClass_);
    Start(*DeviceTreeOf(core_).Get());
  } catch (const std::exception& error) {
    // Called explicitly because the destructor does not run for an object whose constructor
    // throws.
    Stop();
    // A start failure then reads, for example, "driver 7: driver node 12: CreateInstance failed:
    // …".
    throw std::runtime_error("driver " + std::to_string(number_) + ": " + error.what());
  }
}

LoadedDriver::~LoadedDriver() {
  Stop();
}

void LoadedDriver::Start(IBDeviceTree& tree) {
  const auto driverNodes = DriverNodes(tree, number_);
  note_("driver " + std::to_string(number_) + " (version " + version_ +
        "): " + std::to_string(driverNodes.size()) + " driver node(s)");
  for (const auto& node : driverNodes) {
    const LONG driverId = NodeId(*node.Get());
    std::set<LONG> stations;
    CollectStations(*node.Get(), stations);
    // Example: with station_ 1, a driver node at station 1 whose children name stations 1, 2 and 3
    // gets an instance here and relays for 2 and 3. A driver node at station 2 gets no instance,
    // only a relay for 2.
    const LONG nodeStation = NodeStation(*node.Get());
    if (nodeStation == station_) {
      StartInstance(driverId);
    } else {
      note_("driver node " + std::to_string(driverId) + " belongs to station " +
            std::to_string(nodeStation) + ": no instance here");
    }
    // This host's own station is served by the local instance, so no relay is made for it.
    stations.erase(station_);
    for (const LONG other : stations) {
      com::ComPtr<IUnknown> relay;
      // Only the (driverId, station) pair is kept from this call, because DestroyNetDriver and
      // Execute address a relay by those two values.
      const HRESULT hr =
          deviceClass_->CreateNetDriver(driverId, other, relay.ReleaseAndGetAddressOf());
      // Throwing here reaches the constructor's catch, which lets Stop destroy the relays and
      // instances created so far.
      if (FAILED(hr)) {
        throw std::runtime_error("driver node " + std::to_string(driverId) +
                                 ": CreateNetDriver for station " + std::to_string(other) + " " +
                                 Failure(hr));
      }
      // The relay is recorded only after CreateNetDriver succeeds, so Stop destroys only relays
      // that exist.
      relays_.push_back({driverId, other});
      note_("driver node " + std::to_string(driverId) + ": network relay for station " +
            std::to_string(other));
    }
  }
}

void LoadedDriver::StartInstance(LONG driverId) {
  const std::string where = "driver node " + std::to_string(driverId) + ": ";
  com::ComPtr<IUnknown> created;
  if (const HRESULT hr =
          deviceClass_->CreateInstance(driverId, station_, created.ReleaseAndGetAddressOf());
      FAILED(hr)) {
    // Re-reads the node to add a hint about a missing settings node. If any lookup fails, the hint
    // stays empty and the original error is reported alone.
    std::string hint;
    com::ComPtr<IBDeviceTree> tree;
    com::ComPtr<IBSubDevice> node;
    if (SUCCEEDED(core_.GetDeviceTree(tree.ReleaseAndGetAddressOf())) &&
        SUCCEEDED(tree->GetNode(driverId, node.ReleaseAndGetAddressOf())) && node &&
        !FindSettingsNode(*node.Get())) {
      hint = " (it has no settings node: import a site into it with \"velantis-host import\")";
    }
    throw std::runtime_error(where + "CreateInstance " + Failure(hr) + hint);
  }
  // The query yields null when the created object does not expose IBCustomDeviceInst.
  auto instance = created.As<IBCustomDeviceInst>();
  if (!instance)
    throw std::runtime_error(where + "the created object is not a device instance");
  // Recorded before registration and Start, so a later failure still gets DoneInstance from Stop.
  // `started` stays false until Start succeeds, so Stop skips Stop for it.
  instances_.push_back({driverId, instance});
  core_.AttachInstance(driverId, instance);

  com::ComPtr<IBObjectRegistry> registry;
  CheckHost(core_.GetObjectRegistry(registry.ReleaseAndGetAddressOf()), "IBCore.GetObjectRegistry");
  LONG handle = 0;
  // The handle is opened with kRegistryKind and the driver node id, then passed to the instance.
  CheckHost(registry->Open(kRegistryKind, driverId, &handle), "IBObjectRegistry.Open");
  if (const HRESULT hr = instance->SetRegistryHandle(handle); FAILED(hr))
    throw std::runtime_error(where + "SetRegistryHandle " + Failure(hr));
  // The instance's registration ends with RegistryDone on the host thread; it must have been
  // answered before the instance starts sending.
  if (!core_.WaitForHostThread(kRegistryPatience))
    note_(where + "RegistryDone has not been answered yet; starting anyway");
  if (const HRESULT hr = instance->Start(); FAILED(hr))
    throw std::runtime_error(where + "Start " + Failure(hr));
  // `back()` is this instance, since it was pushed above and nothing since then appends.
  instances_.back().started = true;
  com::Bstr name;
  // The name is used only in the report line below.
  instance->GetName(name.Out());
  note_(where + "instance of \"" + name.Utf8() + "\" started");
}

// Since instances_ is appended in start order, the ids come out in that order.
std::vector<LONG> LoadedDriver::InstanceDriverNodes() const {
  std::vector<LONG> ids;
  for (const auto& instance : instances_)
    ids.push_back(instance.driverId);
  return ids;
}

CommandReply LoadedDriver::Execute(const OperatorCommand& command, LONG driverId, LONG station) {
  const com::Bstr origin(command.origin);
  VARIANT_BOOL handled = VARIANT_FALSE;
  const std::string object = "object " + std::to_string(command.objectId);
  // A relay command is sent only when Start created a relay for exactly this driver node and
  // station. RouteCommand itself is given only the object id.
  if (command.relay) {
    const bool served = std::any_of(relays_.begin(), relays_.end(), [&](const Relay& relay) {
      return relay.driverId == driverId && relay.station == station;
    });
    if (!served) {
      return {false, false,
              "no network relay serves " + object + ": it belongs to station " +
                  std::to_string(station) + ", and relays serve only other stations than this " +
                  "host's (" + std::to_string(station_) + ")"};
    }
    const HRESULT hr = deviceClass_->RouteCommand(command.objectId, command.flag, command.code, 0,
                                                  0, origin.Get(), &handled);
    if (FAILED(hr))
      return {false, false, "RouteCommand " + Failure(hr)};
    // The call succeeded; whether the driver handled the command is reported separately, with an
    // empty message.
    return {true, handled != VARIANT_FALSE, {}};
  }
  // The first instance recorded for driverId takes the command.
  const auto instance = std::find_if(instances_.begin(), instances_.end(),
                                     [&](const Instance& one) { return one.driverId == driverId; });
  // No instance means the driver node was not at this host's station when Start ran.
  if (instance == instances_.end()) {
    return {false, false,
            "no driver instance runs here for " + object + ": its driver node " +
                std::to_string(driverId) + " belongs to another station (use --relay)"};
  }
  const HRESULT hr = instance->object->ExecuteCommand(command.objectId, command.flag, command.code,
                                                      0, 0, origin.Get(), &handled);
  if (FAILED(hr))
    return {false, false, "ExecuteCommand " + Failure(hr)};
  return {true, handled != VARIANT_FALSE, {}};
}

// Reports a failed HRESULT without throwing, so Stop goes on to the remaining steps.
void LoadedDriver::Try(const std::string& what, HRESULT hr) {
  if (FAILED(hr))
    note_("driver " + std::to_string(number_) + ": " + what + " " + Failure(hr));
}

void LoadedDriver::Stop() {
  // Returns at once on a second call, or when no class object exists.
  if (stopped_ || !deviceClass_)
    return;
  // Set before the teardown calls, so a later call, such as the destructor's after a failed
  // constructor, does nothing.
  stopped_ = true;
  // Deliveries already queued for the instances (registrations, network texts) go first.
  core_.WaitForHostThread(kRegistryPatience);
  // Only instances whose Start succeeded get Stop.
  for (auto& instance : instances_) {
    if (instance.started)
      Try("Stop of driver node " + std::to_string(instance.driverId), instance.object->Stop());
  }
  // Every recorded instance gets DoneInstance, including one created but never started.
  for (auto& instance : instances_) {
    Try("DoneInstance of driver node " + std::to_string(instance.driverId),
        instance.object->DoneInstance());
  }
  // Relays are destroyed after all instances, and Clear comes last.
  for (const auto& relay : relays_) {
    Try("DestroyNetDriver of driver node " + std::to_string(relay.driverId),
        deviceClass_->DestroyNetDriver(relay.driverId, relay.station));
  }
  Try("Clear", deviceClass_->Clear());
  // Emptying the vectors releases this object's references to the instances.
  instances_.clear();
  relays_.clear();
}

}  // namespace host::run
