#include "peer/StateClass.h"

#include <array>

namespace peer::state_class {

namespace {

// Least grave first; a class not listed ranks with the quiet ones.
constexpr std::array<std::string_view, 6> kGravity = {kDoNotGuard,  kOnGuard, kWarning,
                                                      kMalfunction, kAlarm,   kFire};

}  // namespace

int Rank(std::string_view className) {
  for (std::size_t i = 0; i < kGravity.size(); ++i)
    if (kGravity[i] == className)
      return static_cast<int>(i) + 1;
  return 0;
}

bool ShowsOnZone(std::string_view className) {
  return className == kWarning || className == kMalfunction || className == kAlarm ||
         className == kFire;
}

}  // namespace peer::state_class
