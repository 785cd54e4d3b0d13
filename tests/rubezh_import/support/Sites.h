#pragma once

#include "tests/rubezh_import/support/FscSite.h"

namespace pyratune::import_testing {

// A channel with a panel on it and three devices on the panel, and two zones:
//   Канал 1 (1) > Прибор 1 (2) > Дымовой 2 (4, zone 1), Дымовой 1 (3, zones 1, 2), Реле 3 (5, zone
//   2)
// (identifiers by TestGuid number in brackets; the detectors are written in reverse address order).
inline FscSite BaseSite() {
  FscSite site;
  site.Zones = {{1, "Холл"}, {2, "Лестница"}};
  site.Devices = {
      {kChannel,
       1,
       "Канал 1",
       TestGuid(1),
       {},
       {{kPanel,
         1,
         "Прибор 1",
         TestGuid(2),
         {},
         {{kDetector, 2, "Дымовой 2", TestGuid(4), {1}},
          {kDetector, 1, "Дымовой 1", TestGuid(3), {1, 2}},
          {kRelay, 3, "Реле 3", TestGuid(5), {2}}}}}},
  };
  return site;
}

// The panel of BaseSite.
inline FscDevice& Panel(FscSite& site) {
  return site.Devices.front().Children.front();
}

}  // namespace pyratune::import_testing
