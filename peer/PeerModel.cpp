/*
 * Applies scenario steps and guard commands to the site's live state, and answers snapshot and
 * journal queries under the same lock. Each changing path takes `mutex_` and records every zone's
 * class set. It then changes state through SetDeviceState, ArmZone, Reset and AddEvent, which each
 * append what they changed to the caller's ModelChanges, and finally diffs the zone class sets to
 * append the zone changes. References in a step are turned into site indexes by the Resolve
 * helpers, which throw std::invalid_argument and touch no live state. Check runs them before any
 * change is made.
 */
#include "peer/PeerModel.h"

#include <algorithm>
#include <stdexcept>

#include "peer/EventCatalog.h"
#include "peer/Overloaded.h"
#include "peer/StateClass.h"

namespace peer {

namespace {

// "Norm" fills a device's snapshot when it has no active state, and "OnGuard" is the state that
// arming a zone turns on.
constexpr std::string_view kNormCode = "Norm";
constexpr std::string_view kOnGuardCode = "OnGuard";

std::invalid_argument Invalid(const std::string& message) {
  return std::invalid_argument(message);
}

// Classes in the order in which they are pushed and listed: least grave first.
std::vector<std::string> ByRank(const std::set<std::string>& classes) {
  std::vector<std::string> ordered(classes.begin(), classes.end());
  // Orders only by rank, and stable_sort keeps equal ranks in the set's alphabetical order, so the
  // result is the same on every call.
  std::stable_sort(ordered.begin(), ordered.end(), [](const std::string& a, const std::string& b) {
    return state_class::Rank(a) < state_class::Rank(b);
  });
  return ordered;
}

// A journal event of a kind that the simulator itself writes (guard changes, resets).
JournalEvent EventOfKind(std::string_view name) {
  // Called only with the kinds ArmZone and Reset name; the time is set by AddEvent and the number
  // by the journal.
  const EventKind* kind = FindEventKind(name);
  JournalEvent event;
  event.ClassByte = kind->ClassByte;
  event.DetailByte = kind->DetailByte;
  event.Description = kind->Description;
  return event;
}

}  // namespace

// The live vectors are indexed by the site's device and zone positions. They start with no active
// states, every zone disarmed and no scenario classes.
PeerModel::PeerModel(Site site)
    : site_(std::move(site)),
      catalog_(site_),
      deviceStates_(site_.Devices.size()),
      armed_(site_.Zones.size(), false),
      zoneClasses_(site_.Zones.size()) {}

std::size_t PeerModel::ResolveDevice(const std::string& reference) const {
  if (const auto device = site_.FindDevice(reference))
    return *device;
  throw Invalid("no device \"" + reference + "\" on the site");
}

const StateDefinition& PeerModel::ResolveState(std::size_t device, const std::string& code) const {
  const SiteDevice& d = site_.Devices[device];
  if (const StateDefinition* state = catalog_.FindByCode(d.TypeGuid, code))
    return *state;
  throw Invalid("device \"" + d.ShortAddress + "\" has no state \"" + code + "\"");
}

std::size_t PeerModel::ResolveZone(int number) const {
  if (const auto zone = site_.FindZone(number))
    return *zone;
  throw Invalid("no zone " + std::to_string(number) + " on the site");
}

JournalEvent PeerModel::ResolveEvent(const EventStep& step) const {
  const EventKind* kind = FindEventKind(step.Kind);
  if (!kind)
    throw Invalid("no event kind \"" + step.Kind + "\"");
  JournalEvent event;
  // Bytes overrides both the class and the detail byte together; Text overrides only the
  // description.
  event.ClassByte = step.Bytes ? step.Bytes->first : kind->ClassByte;
  event.DetailByte = step.Bytes ? step.Bytes->second : kind->DetailByte;
  event.Description = step.Text ? *step.Text : std::string(kind->Description);
  if (step.Device)
    event.DeviceUid = site_.Devices[ResolveDevice(*step.Device)].Uid;
  if (step.Zone) {
    // The result is discarded: the call is there to throw on an unknown zone, and the event keeps
    // the zone's number rather than its index.
    ResolveZone(*step.Zone);
    event.Zone = step.Zone;
  }
  return event;
}

void PeerModel::Check(const StepAction& action) const {
  std::visit(Overloaded{
                 [&](const DeviceStateStep& s) { ResolveState(ResolveDevice(s.Device), s.Code); },
                 [&](const ZoneStateStep& s) { ResolveZone(s.Zone); },
                 [&](const GuardStep& s) {
                   // Apply's GuardStep branch does not test GuardZone, so this is the only place a
                   // guard step on a fire zone is refused.
                   if (!site_.Zones[ResolveZone(s.Zone)].GuardZone)
                     throw Invalid("zone " + std::to_string(s.Zone) + " is not a guard zone");
                 },
                 [](const ResetStep&) {},
                 [&](const EventStep& s) { ResolveEvent(s); },
                 [](const StatusStep&) {},
             },
             action);
}

ModelChanges PeerModel::Apply(const StepAction& action) {
  // Runs before the lock and before any change, so a refused step throws with the model untouched.
  // The lambdas below resolve again, which cannot fail because the site and catalogue are const.
  Check(action);
  ModelChanges changes;
  std::lock_guard lock(mutex_);
  // Taken before the change and diffed at the end, so zone effects of device states, arming,
  // resets and scenario classes are all reported the same way.
  const std::vector<ClassSet> before = AllZoneClasses();
  std::visit(Overloaded{
                 [&](const DeviceStateStep& s) {
                   const std::size_t device = ResolveDevice(s.Device);
                   SetDeviceState(device, ResolveState(device, s.Code), s.Added, changes);
                 },
                 [&](const ZoneStateStep& s) {
                   // No zone change is added here. The diff reports it only if the zone's derived
                   // set changes, so adding a class that a device state already shows pushes
                   // nothing.
                   ClassSet& classes = zoneClasses_[ResolveZone(s.Zone)];
                   if (s.Added)
                     classes.insert(s.ClassName);
                   else
                     classes.erase(s.ClassName);
                 },
                 [&](const GuardStep& s) { ArmZone(ResolveZone(s.Zone), s.Armed, changes); },
                 [&](const ResetStep& s) { Reset(s.Kind, changes); },
                 [&](const EventStep& s) { AddEvent(ResolveEvent(s), changes); },
                 [&](const StatusStep& s) { changes.Status = s.Text; },
             },
             action);
  AddZoneChanges(before, changes);
  return changes;
}

// Looks the zone up before locking, since the site never changes, and reports a refusal as a
// result instead of throwing.
GuardOutcome PeerModel::SetGuard(int number, bool armed, ModelChanges& changes) {
  const auto zone = site_.FindZone(number);
  if (!zone)
    return GuardOutcome::UnknownZone;
  if (!site_.Zones[*zone].GuardZone)
    return GuardOutcome::NotGuardZone;
  std::lock_guard lock(mutex_);
  const std::vector<ClassSet> before = AllZoneClasses();
  ArmZone(*zone, armed, changes);
  AddZoneChanges(before, changes);
  return GuardOutcome::Done;
}

void PeerModel::SetDeviceState(std::size_t device, const StateDefinition& state, bool added,
                               ModelChanges& changes) {
  std::set<int>& active = deviceStates_[device];
  // A repeated add or a remove of an inactive state changes nothing, so nothing is pushed for it.
  const bool changed = added ? active.insert(state.Id).second : active.erase(state.Id) > 0;
  if (changed)
    changes.Devices.push_back({site_.Devices[device].Uid, state.Code, state.Id, added});
}

void PeerModel::ArmZone(std::size_t zone, bool armed, ModelChanges& changes) {
  // Repeating the current arming writes no journal event and pushes nothing.
  if (armed_[zone] == armed)
    return;
  armed_[zone] = armed;
  // A device shows "OnGuard" while any guard zone it belongs to is armed.
  for (std::size_t device : site_.Zones[zone].Devices) {
    const SiteDevice& d = site_.Devices[device];
    const StateDefinition* onGuard = catalog_.FindByCode(d.TypeGuid, kOnGuardCode);
    if (!onGuard)
      continue;
    // A device in several guard zones stays "OnGuard" while any of them is armed. With zones A and
    // B armed, disarming A yields guarded true, and SetDeviceState then reports no change.
    const bool guarded = std::any_of(d.Zones.begin(), d.Zones.end(), [&](std::size_t z) {
      return site_.Zones[z].GuardZone && armed_[z];
    });
    SetDeviceState(device, *onGuard, guarded, changes);
  }
  // The guard event follows the device changes, and it carries the zone's number.
  JournalEvent event = EventOfKind(armed ? "guard-on" : "guard-off");
  event.Zone = site_.Zones[zone].Number;
  AddEvent(std::move(event), changes);
}

void PeerModel::Reset(ResetKind kind, ModelChanges& changes) {
  const std::string_view className =
      kind == ResetKind::Fire ? state_class::kFire : state_class::kAlarm;
  for (std::size_t device = 0; device < site_.Devices.size(); ++device) {
    // A copy, because SetDeviceState erases from deviceStates_[device] while this loop walks the
    // set.
    const std::set<int> active = deviceStates_[device];
    for (int id : active) {
      const StateDefinition* state = catalog_.FindById(site_.Devices[device].TypeGuid, id);
      if (state && state->ClassName == className)
        SetDeviceState(device, *state, false, changes);
    }
  }
  // Scenario-set classes of the same name are cleared from every zone as well.
  for (ClassSet& classes : zoneClasses_)
    classes.erase(std::string(className));
  // The reset event is written even when nothing was active.
  AddEvent(EventOfKind(kind == ResetKind::Fire ? "reset-fire" : "reset-alarm"), changes);
}

void PeerModel::AddEvent(JournalEvent event, ModelChanges& changes) {
  // Append gives the event its number, and the stored copy with that number is what gets pushed.
  event.Time = std::chrono::system_clock::now();
  changes.Events.push_back(journal_.Append(std::move(event)));
}

// Combines the classes a scenario set, the guard class of a guard zone, and those classes of
// member devices' active states that ShowsOnZone accepts.
PeerModel::ClassSet PeerModel::ZoneClasses(std::size_t zone) const {
  const SiteZone& z = site_.Zones[zone];
  ClassSet classes = zoneClasses_[zone];
  if (z.GuardZone)
    classes.emplace(armed_[zone] ? state_class::kOnGuard : state_class::kDoNotGuard);
  for (std::size_t device : z.Devices) {
    for (int id : deviceStates_[device]) {
      const StateDefinition* state = catalog_.FindById(site_.Devices[device].TypeGuid, id);
      if (state && state_class::ShowsOnZone(state->ClassName))
        classes.insert(state->ClassName);
    }
  }
  return classes;
}

std::vector<PeerModel::ClassSet> PeerModel::AllZoneClasses() const {
  std::vector<ClassSet> all;
  all.reserve(site_.Zones.size());
  for (std::size_t zone = 0; zone < site_.Zones.size(); ++zone)
    all.push_back(ZoneClasses(zone));
  return all;
}

void PeerModel::AddZoneChanges(const std::vector<ClassSet>& before, ModelChanges& changes) const {
  for (std::size_t zone = 0; zone < site_.Zones.size(); ++zone) {
    const ClassSet after = ZoneClasses(zone);
    const int number = site_.Zones[zone].Number;
    // Removals come before additions, each in rank order. An armed zone going from {DoNotGuard} to
    // {OnGuard} gives "DoNotGuard removed" and then "OnGuard added".
    for (const std::string& className : ByRank(before[zone]))
      if (!after.contains(className))
        changes.Zones.push_back({number, className, false});
    for (const std::string& className : ByRank(after))
      if (!before[zone].contains(className))
        changes.Zones.push_back({number, className, true});
  }
}

std::vector<DeviceSnapshot> PeerModel::DeviceStates() const {
  std::lock_guard lock(mutex_);
  std::vector<DeviceSnapshot> snapshot;
  snapshot.reserve(site_.Devices.size());
  for (std::size_t device = 0; device < site_.Devices.size(); ++device) {
    const SiteDevice& d = site_.Devices[device];
    std::vector<const StateDefinition*> states;
    for (int id : deviceStates_[device])
      states.push_back(catalog_.FindById(d.TypeGuid, id));
    // A device with no active state lists "Norm" if its type defines it, otherwise an empty list.
    if (states.empty())
      if (const StateDefinition* norm = catalog_.FindByCode(d.TypeGuid, kNormCode))
        states.push_back(norm);
    std::stable_sort(states.begin(), states.end(), [](const auto* a, const auto* b) {
      return state_class::Rank(a->ClassName) < state_class::Rank(b->ClassName);
    });
    DeviceSnapshot entry{d.ShortAddress, d.Uid, {}};
    for (const StateDefinition* state : states)
      entry.StateIds.push_back(state->Id);
    snapshot.push_back(std::move(entry));
  }
  return snapshot;
}

std::vector<ZoneSnapshot> PeerModel::ZoneStates() const {
  std::lock_guard lock(mutex_);
  std::vector<ZoneSnapshot> snapshot;
  snapshot.reserve(site_.Zones.size());
  for (std::size_t zone = 0; zone < site_.Zones.size(); ++zone) {
    std::vector<std::string> classes = ByRank(ZoneClasses(zone));
    // A zone with no class lists "Normal", so every zone has at least one entry.
    if (classes.empty())
      classes.emplace_back(state_class::kNormal);
    snapshot.push_back({site_.Zones[zone].Number, std::move(classes)});
  }
  return snapshot;
}

std::uint32_t PeerModel::LastEventNumber() const {
  std::lock_guard lock(mutex_);
  return journal_.LastNumber();
}

std::vector<JournalEvent> PeerModel::EventsAfter(std::uint32_t number, std::size_t limit) const {
  // Locked so that a reader never sees the journal between a change and its numbering.
  std::lock_guard lock(mutex_);
  return journal_.After(number, limit);
}

}  // namespace peer
