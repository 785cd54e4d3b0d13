// The simulated site's live state: what each change pushes, and what it refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peer/DefaultSite.h"
#include "peer/PeerModel.h"

namespace {

// A change list as "+Code@uid", "zone N +Class", "event Description", in push order.
std::vector<std::string> Summary(const peer::ModelChanges& changes) {
  // Device changes come first, then zones, then events, so order is only compared within each
  // group. substr(34) keeps the last two characters of a device uid.
  std::vector<std::string> lines;
  for (const auto& d : changes.Devices)
    lines.push_back((d.Added ? "+" : "-") + d.Code + "@" + d.DeviceUid.substr(34));
  for (const auto& z : changes.Zones)
    lines.push_back("zone " + std::to_string(z.Zone) + (z.Added ? " +" : " -") + z.ClassName);
  for (const auto& e : changes.Events)
    lines.push_back("event " + e.Description);
  return lines;
}

using Lines = std::vector<std::string>;

struct StepCase {
  const char* description;
  peer::StepAction action;
  Lines pushed;
};

// Zone 1 gains Fire with its first burning device and loses it only when the last one clears.
// Repeats, and removing an absent state, push nothing. On changes only the device; Failure shows
// as Malfunction on zone 2. The arming and the link loss are the two journal events, hence 2.
TEST(PeerModel, ZonesFollowTheirDevicesAndOnlyChangesArePushed) {
  peer::PeerModel model(peer::DefaultSite());
  // In this order: each case builds on the state the cases before it left.
  const StepCase cases[] = {
      {"first fire in zone 1",
       peer::DeviceStateStep{"0\\0", "Fire", true},
       {"+Fire@02", "zone 1 +Fire"}},
      {"the same fire again", peer::DeviceStateStep{"0\\0", "Fire", true}, {}},
      {"second fire in zone 1", peer::DeviceStateStep{"0\\1", "Fire", true}, {"+Fire@03"}},
      {"first fire goes", peer::DeviceStateStep{"0\\0", "Fire", false}, {"-Fire@02"}},
      {"last fire goes",
       peer::DeviceStateStep{"0\\1", "Fire", false},
       {"-Fire@03", "zone 1 -Fire"}},
      {"a state that is not there goes", peer::DeviceStateStep{"0\\1", "Fire", false}, {}},
      {"a quiet state shows on no zone", peer::DeviceStateStep{"0\\4", "On", true}, {"+On@06"}},
      {"a failure shows on the zone",
       peer::DeviceStateStep{"0\\4", "Failure", true},
       {"+Failure@06", "zone 2 +Malfunction"}},
      {"a class set on the zone itself",
       peer::ZoneStateStep{1, "Warning", true},
       {"zone 1 +Warning"}},
      {"arming at the panel",
       peer::GuardStep{3, true},
       {"+OnGuard@05", "zone 3 -DoNotGuard", "zone 3 +OnGuard", "event Постановка на охрану"}},
      {"a journal event",
       peer::EventStep{"link-lost", "0", std::nullopt, std::nullopt, std::nullopt},
       {"event Потеря связи с прибором"}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(Summary(model.Apply(c.action)), c.pushed);
  }
  EXPECT_EQ(model.LastEventNumber(), 2u);
}

// Every step is rejected with invalid_argument before it changes anything, so the journal stays at
// 0 and each device keeps only state id 0.
TEST(PeerModel, RefusedStepsChangeNothing) {
  peer::PeerModel model(peer::DefaultSite());
  const struct {
    const char* description;
    peer::StepAction action;
  } cases[] = {
      {"unknown device", peer::DeviceStateStep{"7", "Fire", true}},
      {"unknown state", peer::DeviceStateStep{"0", "Flood", true}},
      {"unknown zone", peer::ZoneStateStep{4, "Fire", true}},
      {"arming a fire zone", peer::GuardStep{2, true}},
      {"unknown event kind",
       peer::EventStep{"flood", std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {"event naming an unknown device",
       peer::EventStep{"fire", "0\\7", std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_THROW(model.Apply(c.action), std::invalid_argument);
  }
  EXPECT_EQ(model.LastEventNumber(), 0u);
  for (const peer::DeviceSnapshot& device : model.DeviceStates())
    EXPECT_EQ(device.StateIds, std::vector<int>{0}) << device.ShortAddress;
}

// SetGuard reports its outcome instead of throwing. It writes a journal event only when the zone's
// state changes, so re-arming an armed zone is Done with no event.
TEST(PeerModel, GuardCommandsTellFireZonesAndUnknownZonesApart) {
  peer::PeerModel model(peer::DefaultSite());
  const struct {
    const char* description;
    int zone;
    bool armed;
    peer::GuardOutcome outcome;
    std::size_t events;  // journal events written by the command
  } cases[] = {
      {"fire zone", 1, true, peer::GuardOutcome::NotGuardZone, 0},
      {"unknown zone", 5, true, peer::GuardOutcome::UnknownZone, 0},
      {"guard zone", 3, true, peer::GuardOutcome::Done, 1},
      {"guard zone already armed", 3, true, peer::GuardOutcome::Done, 0},
      {"guard zone disarmed", 3, false, peer::GuardOutcome::Done, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // A fresh change list for each case, so the event count is that command's alone.
    peer::ModelChanges changes;
    EXPECT_EQ(model.SetGuard(c.zone, c.armed, changes), c.outcome);
    EXPECT_EQ(changes.Events.size(), c.events);
  }
}

// With capacity 3, five appends leave events 3 to 5, and the numbering carries on past the dropped
// ones. After(4, 0) returns only event 5.
TEST(PeerModel, JournalKeepsTheNewestEventsAndNeverReusesANumber) {
  peer::Journal journal(3);
  for (int i = 0; i < 5; ++i)
    journal.Append({});
  EXPECT_EQ(journal.LastNumber(), 5u);
  std::vector<std::uint32_t> kept;
  for (const peer::JournalEvent& event : journal.After(0, 0))
    kept.push_back(event.Number);
  EXPECT_EQ(kept, (std::vector<std::uint32_t>{3, 4, 5}));
  EXPECT_EQ(journal.After(4, 0).size(), 1u);
}

}  // namespace
