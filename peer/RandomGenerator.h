#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "peer/PeerModel.h"
#include "peer/StepSource.h"

namespace peer {

// Invents a never-ending stream of site activity at an average of `rate` steps per second, with
// exponentially distributed gaps: mostly device states that appear and go away again (each
// appearance of a fire, alarm, attention or failure state followed by its journal event, a lost
// connection by "link-lost" and its return by "link-restored"), and now and then a guard zone
// armed or disarmed at the panel. The same seed on the same site gives the same steps at the same
// times, whatever happens meanwhile, so a run can be repeated.
//
// Used by the player's thread only; reads the model's immutable site and catalogue.
class RandomGenerator : public StepSource {
 public:
  RandomGenerator(const PeerModel& model, double rate, std::uint64_t seed);

  std::optional<TimedStep> Next() override;

 private:
  // A device and one of the states the generator may toggle on it.
  struct Candidate {
    std::size_t Device;
    const StateDefinition* State;
  };

  void Invent(std::chrono::milliseconds at);
  void ToggleState(std::chrono::milliseconds at);
  void ToggleGuard(std::chrono::milliseconds at);

  const Site& site_;
  std::exponential_distribution<double> gap_;
  std::mt19937_64 random_;
  std::vector<Candidate> candidates_;
  std::vector<int> guardZones_;
  std::set<std::pair<std::size_t, int>> active_;  // (device, state id) the generator turned on
  std::set<int> armed_;                           // guard zones the generator armed
  std::chrono::duration<double> clock_{0};
  std::deque<TimedStep> pending_;
};

}  // namespace peer
