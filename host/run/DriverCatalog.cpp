/*
 * Builds the list of installed drivers. Each class in the drivers' component category is created
 * in-process as an IBDriverInfo2 object and asked for its number, its device class id and its
 * version. Describe throws on any failing step. FindDrivers turns each throw, including a repeated
 * driver number, into a failure line and goes on, so one bad class does not hide the others.
 */
#include "host/run/DriverCatalog.h"

#include <algorithm>

#include "common/com/Registration.h"
#include "common/com/Runtime.h"
#include "common/host/HostCall.h"

namespace host::run {

namespace {

DriverDescription Describe(const CLSID& infoClass) {
  DriverDescription driver;
  driver.infoClass = infoClass;
  const HRESULT created =
      CoCreateInstance(infoClass, nullptr, CLSCTX_INPROC_SERVER, IBDriverInfo2::Iid,
                       driver.info.ReleaseAndGetVoidAddressOf());
  if (FAILED(created)) {
    // A non-empty activation error is reported in place of the bare HRESULT text.
    const std::string why = com::LastActivationError();
    throw std::runtime_error("cannot create it as a driver information object: " +
                             (why.empty() ? com::HResultText(created) : why));
  }
  CheckHost(driver.info->GetDriverNumber(&driver.number), "IBDriverInfo2.GetDriverNumber");
  CheckHost(driver.info->GetDriverClassId(&driver.deviceClass), "IBDriverInfo2.GetDriverClassId");
  com::Bstr version;
  CheckHost(driver.info->GetVersion(version.Out()), "IBDriverInfo2.GetVersion");
  driver.version = version.Utf8();
  return driver;
}

}  // namespace

DriverCatalog FindDrivers() {
  DriverCatalog catalog;
  for (const CLSID& infoClass : com::ClassesImplementingCategory(CATID_VelantisDrivers)) {
    try {
      DriverDescription driver = Describe(infoClass);
      // The first class registered for a number keeps it. If classes A and B both give number 7, A
      // goes into drivers and B into failures.
      const bool repeated = std::any_of(
          catalog.drivers.begin(), catalog.drivers.end(),
          [&](const DriverDescription& other) { return other.number == driver.number; });
      if (repeated) {
        throw std::runtime_error("driver number " + std::to_string(driver.number) +
                                 " is already served by another registered class");
      }
      catalog.drivers.push_back(std::move(driver));
    } catch (const std::exception& error) {
      catalog.failures.push_back("driver class " + com::GuidToString(infoClass) + ": " +
                                 error.what());
    }
  }
  return catalog;
}

}  // namespace host::run
