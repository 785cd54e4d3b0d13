#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "peer/Journal.h"
#include "peer/ModelChanges.h"
#include "peer/Site.h"
#include "peer/StateCatalog.h"
#include "peer/StepAction.h"

namespace peer {

// One device in the "States" snapshot.
struct DeviceSnapshot {
  std::string ShortAddress;
  std::string Uid;
  std::vector<int> StateIds;  // least grave first; "Norm" when nothing else is active
};

// One zone in the "ZoneStates" snapshot.
struct ZoneSnapshot {
  int Number = 0;
  std::vector<std::string> Classes;  // least grave first; "Normal" when nothing is active
};

enum class GuardOutcome { Done, NotGuardZone, UnknownZone };

// The live state of the simulated site: the active states of every device, the state classes of
// every zone, whether each guard zone is armed, and the event journal. Every change returns what
// the integration client pushes about it, so that answers, snapshots and pushes always agree.
//
// A zone's state classes follow from the site: a guard zone shows "OnGuard" when armed and
// "DoNotGuard" otherwise; every zone shows the Warning, Malfunction, Alarm and Fire classes of its
// devices' active states; a scenario may add classes of its own. A zone change is pushed whenever
// that set changes, removals before additions.
//
// Thread-safety: the HTTP threads, the player and the tests call in concurrently; `mutex_` guards
// all live state, so each operation is atomic. The site and the state catalogue never change.
class PeerModel {
 public:
  explicit PeerModel(Site site);

  const Site& GetSite() const { return site_; }
  const StateCatalog& Catalog() const { return catalog_; }

  // Performs one step. Throws std::invalid_argument, changing nothing, when the step names a
  // device, state, zone or event kind that the site does not have, or arms a fire zone.
  ModelChanges Apply(const StepAction& action);

  // Throws as Apply would, without changing anything.
  void Check(const StepAction& action) const;

  // Arms or disarms a zone as a guard command asks. Arming an armed zone changes nothing.
  GuardOutcome SetGuard(int zone, bool armed, ModelChanges& changes);

  std::vector<DeviceSnapshot> DeviceStates() const;
  std::vector<ZoneSnapshot> ZoneStates() const;
  std::uint32_t LastEventNumber() const;
  std::vector<JournalEvent> EventsAfter(std::uint32_t number, std::size_t limit) const;

 private:
  using ClassSet = std::set<std::string>;

  std::size_t ResolveDevice(const std::string& reference) const;
  const StateDefinition& ResolveState(std::size_t device, const std::string& code) const;
  std::size_t ResolveZone(int number) const;
  JournalEvent ResolveEvent(const EventStep& step) const;

  // Everything below runs with mutex_ held.
  void SetDeviceState(std::size_t device, const StateDefinition& state, bool added,
                      ModelChanges& changes);
  void ArmZone(std::size_t zone, bool armed, ModelChanges& changes);
  void Reset(ResetKind kind, ModelChanges& changes);
  void AddEvent(JournalEvent event, ModelChanges& changes);
  ClassSet ZoneClasses(std::size_t zone) const;
  std::vector<ClassSet> AllZoneClasses() const;
  void AddZoneChanges(const std::vector<ClassSet>& before, ModelChanges& changes) const;

  const Site site_;
  const StateCatalog catalog_;

  mutable std::mutex mutex_;
  std::vector<std::set<int>> deviceStates_;  // guarded by mutex_: active state ids per device
  std::vector<bool> armed_;                  // guarded by mutex_: per zone
  std::vector<ClassSet> zoneClasses_;        // guarded by mutex_: classes a scenario set per zone
  Journal journal_;                          // guarded by mutex_
};

}  // namespace peer
