/*
 * Checks how a States reply and a ZoneStates reply are applied through a state writer. A States
 * snapshot first resets every registered device. It then walks the named entries in order, finds
 * each entry's first device by short address and writes a host state for each state id. A
 * ZoneStates snapshot has no reset and maps the state classes of each zone. The fixture holds one
 * registry, one definition table and a writer that records every write; with no state definitions
 * nothing is parsed, written or copied.
 */
#include "driver/protocol/StateSnapshots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/protocol/HostStates.h"
#include "testing/Files.h"
#include "testing/TempFolder.h"

namespace pyravex {
namespace {

using testkit::ReadFile;
using testkit::TempFolder;

// One recorded SetObjectState call; the defaulted equality and the stream output let gtest compare
// and print whole lists of writes.
struct Write {
  LONG ObjectId;
  LONG HostState;
  bool AffectChildren;

  friend bool operator==(const Write&, const Write&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Write& write) {
    return out << "{" << write.ObjectId << ", " << write.HostState << ", " << write.AffectChildren
               << "}";
  }
};

class RecordingWriter : public StateWriter {
 public:
  void SetObjectState(LONG objectId, LONG hostState, bool affectChildren) override {
    Writes.push_back({objectId, hostState, affectChildren});
  }
  std::vector<Write> Writes;
};

// Devices 10 (guarded type, "1\1"), 11 ("1\2"), 12 ("1\2" again) and zones 3 and 7.
class StateSnapshotsTest : public testing::Test {
 protected:
  // Only GUARDED has an OnGuard definition, so only device 10 is reset to not guarded. Devices 11
  // and 12 share 1\2, so only the first, 11, takes the entries' states. Fire 130 affects children,
  // and Quiet 21 maps to -1.
  StateSnapshotsTest()
      : registry_({TDevItem("A", "GUARDED", 10, "1\\1"), TDevItem("B", "PLAIN", 11, "1\\2"),
                   TDevItem("C", "PLAIN", 12, "1\\2")},
                  {TDevItem("3", "zone", 30, "3"), TDevItem("7", "zone", 70, "7")}),
        definitions_({TDevStateItem("GUARDED", "OnGuard", 1, 34, false),
                      TDevStateItem("GUARDED", "Fire", 130, 4, true),
                      TDevStateItem("PLAIN", "Fault", 20, 5, false),
                      TDevStateItem("PLAIN", "Quiet", 21, -1, false)}) {}

  void ApplyStates(std::string_view reply, const ReplyCopy& copy = std::nullopt) {
    ApplyStatesSnapshot(reply, registry_, definitions_, writer_, copy);
  }
  void ApplyZones(std::string_view reply, const ReplyCopy& copy = std::nullopt) {
    ApplyZoneStatesSnapshot(reply, registry_, definitions_, writer_, copy);
  }

  // The reset that every applied "States" snapshot begins with.
  static std::vector<Write> Reset() {
    // The reset writes every device in registry order with affectChildren false: not guarded for a
    // type with an OnGuard definition, guarded for the rest.
    return {{10, host_state::kNotGuarded, false},
            {11, host_state::kGuarded, false},
            {12, host_state::kGuarded, false}};
  }
  static std::vector<Write> ResetThen(std::vector<Write> writes) {
    std::vector<Write> all = Reset();
    all.insert(all.end(), writes.begin(), writes.end());
    return all;
  }

  EquipmentRegistry registry_;
  StateDefinitionTable definitions_;
  RecordingWriter writer_;
};

TEST_F(StateSnapshotsTest, StatesSnapshots) {
  struct Case {
    const char* Description;
    const char* Reply;
    std::vector<Write> Writes;
  };
  // Trace of the first case: 130 writes 4 with the flag true; 999 has no definition, so it writes
  // kGuarded and the flag stays true; id 1 is GUARDED's OnGuard, with host state 34 and the flag
  // false. The flag starts false in each entry. A child without a name stops the walk without an
  // error, while another root skips even the reset.
  const Case cases[] = {
      {"states of a device; affectChildren carries on within the entry until a definition sets it",
       R"(<States><dev name="1\1"><state id="130"/><state id="999"/><state id="1"/></dev>)"
       R"(</States>)",
       ResetThen(
           {{10, 4, true}, {10, host_state::kGuarded, true}, {10, host_state::kGuarded, false}})},
      {"a state id without definition sets 34",
       R"(<States><dev name="1\1"><state id="999"/></dev></States>)",
       ResetThen({{10, host_state::kGuarded, false}})},
      {"a quiet state writes nothing", R"(<States><d name="1\2"><state id="21"/></d></States>)",
       Reset()},
      {"the first device with that short address gets the states",
       R"(<States><d name="1\2"><state id="20"/></d></States>)", ResetThen({{11, 5, false}})},
      {"a device listed twice gets the states of both entries, in order",
       R"(<States><a name="1\2"><state id="20"/></a><b name="1\2"><state id="999"/></b></States>)",
       ResetThen({{11, 5, false}, {11, host_state::kGuarded, false}})},
      {"a child without name ends the snapshot",
       R"(<States><a name="1\1"><state id="130"/></a><b name="1\2"><state id="20"/></b>)"
       R"(<c><state id="1"/></c><d name="1\1"><state id="1"/></d></States>)",
       ResetThen({{10, 4, true}, {11, 5, false}})},
      {"unknown short addresses and other elements are passed over",
       R"(<States><a name="9\9"><state id="1"/></a><b name="1\2"><other id="20"/><state/>)"
       R"(<state id="20"/></b></States>)",
       ResetThen({{11, 5, false}})},
      {"another root applies nothing", R"(<ZoneStates><a name="1\1"/></ZoneStates>)", {}},
      {"an empty snapshot still resets", R"(<States/>)", Reset()},
  };
  for (const Case& c : cases) {
    writer_.Writes.clear();
    ApplyStates(c.Reply);
    EXPECT_EQ(writer_.Writes, c.Writes) << c.Description;
  }
}

TEST_F(StateSnapshotsTest, StatesFailuresKeepWhatWasWritten) {
  // The bad id 2x throws after the reset and the first state were written, and those writes stay;
  // a reply that is not XML throws before the reset, so nothing is written.
  EXPECT_THROW(ApplyStates(R"(<States><a name="1\2"><state id="20"/><state id="2x"/>)"
                           R"(<state id="20"/></a></States>)"),
               NumberFormatError);
  EXPECT_EQ(writer_.Writes, ResetThen({{11, 5, false}}));

  writer_.Writes.clear();
  EXPECT_THROW(ApplyStates("States"), XmlFormatError);
  EXPECT_TRUE(writer_.Writes.empty());
}

TEST_F(StateSnapshotsTest, ZoneStatesSnapshots) {
  struct Case {
    const char* Description;
    const char* Reply;
    std::vector<Write> Writes;
  };
  // Each zone id is looked up as text, and each stateClass goes through the added zone mapping.
  // Normal maps to -1 and writes nothing, an unknown class such as X writes kGuarded, and
  // DoNotGuard writes kNotGuarded. Elements other than stateClass, and classes without a
  // stateCode, are skipped.
  const Case cases[] = {
      {"Fire sets 4, Normal changes nothing",
       R"(<ZoneStates><z id="3"><stateClass stateCode="Fire"/><stateClass stateCode="Normal"/>)"
       R"(</z></ZoneStates>)",
       {{30, host_state::kAlarm, false}}},
      {"several zones and classes in order",
       R"(<ZoneStates><z id="7"><stateClass stateCode="Warning"/><stateClass stateCode="X"/>)"
       R"(</z><z id="3"><stateClass stateCode="DoNotGuard"/></z></ZoneStates>)",
       {{70, host_state::kWarning, false},
        {70, host_state::kGuarded, false},
        {30, host_state::kNotGuarded, false}}},
      {"braces are kept, so {3} is no zone",
       R"(<ZoneStates><z id="{3}"><stateClass stateCode="Fire"/></z></ZoneStates>)",
       {}},
      {"a child without id ends the snapshot",
       R"(<ZoneStates><z id="3"><stateClass stateCode="Fire"/></z><z/>)"
       R"(<z id="7"><stateClass stateCode="Fire"/></z></ZoneStates>)",
       {{30, host_state::kAlarm, false}}},
      {"unknown zones and incomplete classes are passed over",
       R"(<ZoneStates><z id="5"><stateClass stateCode="Fire"/></z><z id="7"><stateClass/>)"
       R"(<state stateCode="Fire"/><stateClass stateCode="Alarm"/></z></ZoneStates>)",
       {{70, host_state::kAlarm, false}}},
      {"there is no reset pass", R"(<ZoneStates/>)", {}},
  };
  for (const Case& c : cases) {
    writer_.Writes.clear();
    ApplyZones(c.Reply);
    EXPECT_EQ(writer_.Writes, c.Writes) << c.Description;
  }
  // An unclosed root is still a format error, although an empty ZoneStates root writes nothing.
  EXPECT_THROW(ApplyZones("<ZoneStates>"), XmlFormatError);
}

TEST_F(StateSnapshotsTest, NothingWithoutStateDefinitions) {
  TempFolder folder;
  const StateDefinitionTable none;
  ApplyStatesSnapshot(R"(<States><a name="1\1"><state id="1"/></a></States>)", registry_, none,
                      writer_, folder.Path() / "UpdateStates.xml");
  ApplyZoneStatesSnapshot(
      R"(<ZoneStates><z id="3"><stateClass stateCode="Fire"/></z></ZoneStates>)", registry_, none,
      writer_, folder.Path() / "UpdateZoneStates.xml");
  // Not even a reply that is not XML is looked at.
  ApplyStatesSnapshot("garbage", registry_, none, writer_, std::nullopt);
  EXPECT_TRUE(writer_.Writes.empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(StateSnapshotsTest, AppliedSnapshotsAreCopiedAsUtf8) {
  TempFolder folder;
  // A copy is written only for an applied snapshot. Its declaration is rewritten to utf-8, one is
  // added where the reply had none, and the rest of the text is kept.
  ApplyStates(R"(<?xml version="1.0" encoding="windows-1251"?><States/>)",
              folder.Path() / "UpdateStates.xml");
  ApplyZones(R"(<ZoneStates/>)", folder.Path() / "UpdateZoneStates.xml");
  EXPECT_EQ(ReadFile(folder.Path() / "UpdateStates.xml"),
            R"(<?xml version="1.0" encoding="utf-8"?><States/>)");
  EXPECT_EQ(ReadFile(folder.Path() / "UpdateZoneStates.xml"),
            R"(<?xml version="1.0" encoding="utf-8"?><ZoneStates/>)");
}

}  // namespace
}  // namespace pyravex
