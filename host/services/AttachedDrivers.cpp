/*
 * Keeps the driver objects handed to a core in two maps behind one mutex. Each reader returns a
 * copy, so callers use the objects after the lock is released.
 */
#include "host/services/AttachedDrivers.h"

namespace host::services {

void AttachedDrivers::AttachDeviceClass(LONG driverType,
                                        com::ComPtr<IBCustomDeviceClass> deviceClass) {
  std::lock_guard lock(mutex_);
  // Several class objects may be attached under one driver type; each is appended, and none
  // replaces another.
  deviceClasses_[driverType].push_back(std::move(deviceClass));
}

void AttachedDrivers::AttachInstance(LONG driverId, com::ComPtr<IBCustomDeviceInst> instance) {
  std::lock_guard lock(mutex_);
  // Unlike device classes, a second instance for the same driver id overwrites the first.
  instances_.insert_or_assign(driverId, std::move(instance));
}

std::vector<com::ComPtr<IBCustomDeviceClass>> AttachedDrivers::DeviceClasses(
    LONG driverType) const {
  std::lock_guard lock(mutex_);
  const auto found = deviceClasses_.find(driverType);
  // A copy is returned, so the caller can call the class objects without holding the lock.
  return found == deviceClasses_.end() ? std::vector<com::ComPtr<IBCustomDeviceClass>>{}
                                       : found->second;
}

com::ComPtr<IBCustomDeviceInst> AttachedDrivers::Instance(LONG driverId) const {
  std::lock_guard lock(mutex_);
  const auto found = instances_.find(driverId);
  return found == instances_.end() ? nullptr : found->second;
}

std::vector<std::pair<LONG, com::ComPtr<IBCustomDeviceInst>>> AttachedDrivers::Instances() const {
  std::lock_guard lock(mutex_);
  // Built from the map, so the pairs come in ascending driver id.
  return {instances_.begin(), instances_.end()};
}

void AttachedDrivers::Clear() {
  decltype(deviceClasses_) classes;
  decltype(instances_) instances;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the members under the lock, and the old contents die with the locals at the
    // end of the function.
    classes.swap(deviceClasses_);
    instances.swap(instances_);
  }
  // Released here, outside the lock: a plug-in object may call the host as it dies.
}

}  // namespace host::services
