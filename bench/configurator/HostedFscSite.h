#pragma once

#include <filesystem>

#include "tests/configurator/support/HostSite.h"

namespace pyratune::bench {

// A host site whose Rubezh driver holds the devices and zones of a FireSec configuration file,
// written the way a configurator leaves them (names, kinds, addresses, parameter documents and
// indicators, nested devices below their parents) and committed. Without a file: the driver with
// its empty lists. The calling thread must have initialised COM.
class HostedFscSite {
 public:
  explicit HostedFscSite(const std::filesystem::path& fsc = {});

  testing_support::HostSite& Site() { return site_; }
  // Device, input and output nodes at every level.
  int Devices() const { return devices_; }
  int Zones() const { return zones_; }

 private:
  testing_support::HostSite site_;
  int devices_ = 0;
  int zones_ = 0;
};

}  // namespace pyratune::bench
