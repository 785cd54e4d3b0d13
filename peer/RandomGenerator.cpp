/*
 * Generates random steps for the player. The constructor fixes the candidate states and guard
 * zones once from the immutable site and catalogue, and every gap and pick comes from one seeded
 * mt19937_64. Toggles are decided from the generator's own records (`active_`, `armed_`), never
 * from the model's live state, so the stream depends only on the seed and the site. Each Invent
 * queues one or two steps at the same time in `pending_`, and Next hands them out one per call.
 */
#include "peer/RandomGenerator.h"

#include <cmath>
#include <stdexcept>

#include "peer/StateClass.h"

namespace peer {

namespace {

// One step in this many arms or disarms a guard zone (when the site has one).
constexpr int kGuardOneIn = 5;

// The journal event that accompanies a state change, or nullptr for none.
const char* EventFor(const StateDefinition& state, bool added) {
  namespace sc = state_class;
  // Tested before the class and before `added`, so a lost connection gets an event both when it
  // appears and when it goes away.
  if (state.Code == "ConnectionLost")
    return added ? "link-lost" : "link-restored";
  if (!added)
    return nullptr;
  if (state.ClassName == sc::kFire)
    return "fire";
  if (state.ClassName == sc::kAlarm)
    return "alarm";
  if (state.ClassName == sc::kWarning)
    return "attention";
  if (state.ClassName == sc::kMalfunction)
    return "malfunction";
  return nullptr;
}

}  // namespace

RandomGenerator::RandomGenerator(const PeerModel& model, double rate, std::uint64_t seed)
    : site_(model.GetSite()), random_(seed) {
  // Written as !(rate > 0), which also rejects NaN.
  if (!(rate > 0) || !std::isfinite(rate))
    throw std::invalid_argument("the rate must be a positive number of steps per second");
  // Gaps average 1/rate seconds: a rate of 2 gives 0.5 s.
  gap_ = std::exponential_distribution<double>(rate);
  for (std::size_t device = 0; device < site_.Devices.size(); ++device) {
    for (const StateDefinition& state : model.Catalog().StatesOf(site_.Devices[device].TypeGuid)) {
      // "Norm" is the absence of states, and "OnGuard" follows the zones' arming.
      if (state.Code != "Norm" && state.Code != "OnGuard")
        candidates_.push_back({device, &state});
    }
  }
  for (const SiteZone& zone : site_.Zones)
    if (zone.GuardZone)
      guardZones_.push_back(zone.Number);
}

std::optional<TimedStep> RandomGenerator::Next() {
  if (pending_.empty()) {
    // With nothing to toggle, the stream ends.
    if (candidates_.empty() && guardZones_.empty())
      return std::nullopt;
    // clock_ keeps fractional seconds and is cut to milliseconds only for the step time, so
    // rounding does not pile up over many steps.
    clock_ += std::chrono::duration<double>(gap_(random_));
    Invent(std::chrono::duration_cast<std::chrono::milliseconds>(clock_));
  }
  TimedStep step = std::move(pending_.front());
  pending_.pop_front();
  return step;
}

void RandomGenerator::Invent(std::chrono::milliseconds at) {
  // A guard step is drawn one time in kGuardOneIn when both kinds are possible, and every time
  // when there are only guard zones.
  const bool guard =
      !guardZones_.empty() &&
      (candidates_.empty() || std::uniform_int_distribution<int>(1, kGuardOneIn)(random_) == 1);
  if (guard)
    ToggleGuard(at);
  else
    ToggleState(at);
}

void RandomGenerator::ToggleState(std::chrono::milliseconds at) {
  const Candidate& pick =
      candidates_[std::uniform_int_distribution<std::size_t>(0, candidates_.size() - 1)(random_)];
  const auto key = std::pair{pick.Device, pick.State->Id};
  // Alternates per (device, state): the first pick adds the state, the next pick of the same pair
  // removes it.
  const bool added = !active_.contains(key);
  if (added)
    active_.insert(key);
  else
    active_.erase(key);
  const std::string& device = site_.Devices[pick.Device].ShortAddress;
  pending_.push_back({at, 0, DeviceStateStep{device, pick.State->Code, added}});
  if (const char* kind = EventFor(*pick.State, added))
    pending_.push_back({at, 0, EventStep{kind, device, std::nullopt, std::nullopt, std::nullopt}});
}

void RandomGenerator::ToggleGuard(std::chrono::milliseconds at) {
  const int zone =
      guardZones_[std::uniform_int_distribution<std::size_t>(0, guardZones_.size() - 1)(random_)];
  // Alternates per zone in the same way, starting from disarmed as the model does.
  const bool armed = !armed_.contains(zone);
  if (armed)
    armed_.insert(zone);
  else
    armed_.erase(zone);
  pending_.push_back({at, 0, GuardStep{zone, armed}});
}

}  // namespace peer
