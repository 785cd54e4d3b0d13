#pragma once

#include <string>
#include <vector>

#include "common/com/ComPtr.h"
#include "common/com/Guid.h"
#include "common/host/DriverInterfaces.h"

// The drivers installed for this host: every class registered in the drivers' component category
// is a driver information class; its object tells the driver's number, the class id of its device
// class and its version, and serves its database update scripts.
namespace host::run {

struct DriverDescription {
  CLSID infoClass{};
  LONG number = 0;
  CLSID deviceClass{};
  std::string version;
  com::ComPtr<IBDriverInfo2> info;  // for the update scripts
};

struct DriverCatalog {
  std::vector<DriverDescription> drivers;  // in the order of the registration store
  // One line for each registered class that could not be asked (not loadable, not a driver
  // information object, a failing call).
  std::vector<std::string> failures;
};

// Enumerates the category and asks every class found. A class whose number repeats one asked
// before is a failure: one host runs one driver per number. The calling thread has initialised
// COM. Throws std::runtime_error only when the registration store cannot be read.
DriverCatalog FindDrivers();

}  // namespace host::run
