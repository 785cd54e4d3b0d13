#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/com/ComPtr.h"
#include "common/host/DriverInterfaces.h"
#include "host/core/HostCore.h"
#include "host/run/ControlProtocol.h"
#include "host/run/DriverCatalog.h"

namespace host::run {

// One driver running in a host: its device class object, one device instance for every driver
// node of the driver's number at this host's station, and the network relays the tree asks for.
//
// Which relays the tree asks for: a node's station (IBSubDevice 17) names the station whose host
// runs the instance that holds the node's connection. For every driver node of this driver and
// every station other than this host's that the driver node or a node below it names, the host
// creates one relay (CreateNetDriver with the driver node's id and that station), so that commands
// for those nodes issued here are routed (RouteCommand) to the relay, which passes them over the
// network service to the station that runs the instance. A driver node of another station gets
// relays but no instance here.
//
// Start-up of an instance, in order: CreateInstance(driver node id, this host's station), which
// initialises it; the core attaches it; the host opens an object registry handle for it and calls
// SetRegistryHandle (the instance reads its settings, listens for notifications and registers its
// devices); the host thread answers with RegistryDone; then Start. Stop undoes it: Stop and
// DoneInstance of every instance, DestroyNetDriver of every relay, then Clear of the class.
//
// Threads: made, commanded and stopped on the host's main thread.
class LoadedDriver {
 public:
  using Report = std::function<void(const std::string&)>;

  // Creates the device class object and starts everything for the driver nodes of its number.
  // Throws std::runtime_error naming the driver node and the call when something fails; what was
  // started before is stopped again.
  LoadedDriver(const DriverDescription& driver, core::HostCore& core, LONG station, Report note);
  // Stop().
  ~LoadedDriver();
  LoadedDriver(const LoadedDriver&) = delete;
  LoadedDriver& operator=(const LoadedDriver&) = delete;

  LONG Number() const { return number_; }
  // The driver nodes whose instances run here, in start order.
  std::vector<LONG> InstanceDriverNodes() const;

  // Delivers an operator command for `objectId`, a node of driver node `driverId` whose station
  // is `station`: to that driver node's instance (ExecuteCommand), or with `relay` through the
  // class's RouteCommand to the relay that serves that station. A command nobody here can take
  // is refused with the reason.
  CommandReply Execute(const OperatorCommand& command, LONG driverId, LONG station);

  // Stops everything started; failures are reported and do not stop the rest. Idempotent.
  void Stop();

 private:
  struct Instance {
    LONG driverId;
    com::ComPtr<IBCustomDeviceInst> object;
    bool started = false;
  };
  struct Relay {
    LONG driverId;
    LONG station;
  };

  void Start(IBDeviceTree& tree);
  void StartInstance(LONG driverId);
  // Runs a call on the driver; a failure is reported, not thrown.
  void Try(const std::string& what, HRESULT hr);

  const LONG number_;
  const std::string version_;
  core::HostCore& core_;
  const LONG station_;
  const Report note_;
  com::ComPtr<IBCustomDeviceClass> deviceClass_;
  std::vector<Instance> instances_;
  std::vector<Relay> relays_;
  bool stopped_ = false;
};

}  // namespace host::run
