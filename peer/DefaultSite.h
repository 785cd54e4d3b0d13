#pragma once

#include <string_view>

#include "peer/Site.h"

namespace peer {

// The FireSec configuration file built into the simulator (samples/firesec-sim-default.fsc, in
// windows-1251), so that it runs without one: a panel with three detectors, a guard detector and
// an extinguishing module, two fire zones and a guard zone.
std::string_view DefaultSiteConfig();

// The site of that file.
Site DefaultSite();

}  // namespace peer
