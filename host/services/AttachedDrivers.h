#pragma once

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "common/com/ComPtr.h"
#include "common/host/DriverInterfaces.h"

namespace host::services {

// The driver objects that the hosting program has created and handed to one core: device class
// objects by driver type (the network service delivers to them) and device instances by driver
// id (the object registry calls them back). Holds a reference to each until Clear.
// Thread-safe: `mutex_` guards both maps; readers get copies and call out without the lock.
class AttachedDrivers {
 public:
  void AttachDeviceClass(LONG driverType, com::ComPtr<IBCustomDeviceClass> deviceClass);
  // Replaces an instance attached before for the same driver id.
  void AttachInstance(LONG driverId, com::ComPtr<IBCustomDeviceInst> instance);

  std::vector<com::ComPtr<IBCustomDeviceClass>> DeviceClasses(LONG driverType) const;
  // nullptr when none is attached.
  com::ComPtr<IBCustomDeviceInst> Instance(LONG driverId) const;
  // Every attached instance with its driver id, in ascending driver id.
  std::vector<std::pair<LONG, com::ComPtr<IBCustomDeviceInst>>> Instances() const;

  // Drops every reference.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<LONG, std::vector<com::ComPtr<IBCustomDeviceClass>>> deviceClasses_;
  std::map<LONG, com::ComPtr<IBCustomDeviceInst>> instances_;
};

}  // namespace host::services
