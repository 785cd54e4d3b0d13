/*
 * Checks how a state definition table turns a device type and a state id or state code into a host
 * state. Lookups match the type text exactly and take the first definition of that type in list
 * order. A match also writes its affect-children flag into the caller's variable, while no match
 * leaves that variable untouched. An unknown id answers guarded, an unknown added code answers
 * none, and OnGuard follows rules of its own.
 */
#include "driver/protocol/StateDefinitionTable.h"

#include <gtest/gtest.h>

#include "driver/protocol/HostStates.h"

namespace pyravex {
namespace {

// Two types; TYPE-1 declares OnGuard with a host state of its own and has duplicate ids and codes.
StateDefinitionTable MakeTable() {
  // TYPE-1 repeats id 130 (host states 4 and 5) and code Fire (ids 130 and 131), so the tests can
  // tell the first definition from the later one; a host state of -1 marks a quiet definition.
  return StateDefinitionTable({
      TDevStateItem("TYPE-1", "Fire", 130, 4, true),
      TDevStateItem("TYPE-1", "Quiet", 3, -1, false),
      TDevStateItem("TYPE-1", "OnGuard", 4, 5, false),
      TDevStateItem("TYPE-1", "Fault", 130, 5, false),  // same id again
      TDevStateItem("TYPE-1", "Fire", 131, 49, false),  // same code again
      TDevStateItem("TYPE-2", "Fire", 7, 49, false),
  });
}

TEST(StateDefinitionTableTest, FindStateByIdTakesTheFirstDefinitionOfTheType) {
  const StateDefinitionTable table = MakeTable();
  struct Case {
    const char* Description;
    const char* Type;
    LONG StateId;
    LONG HostState;
    bool AffectChildren;  // the value left in the argument, which starts false
  };
  // A quiet definition (-1) comes back as host_state::kNone, and id 130 asked under a type that
  // lacks it falls back to host_state::kGuarded.
  const Case cases[] = {
      {"first of two with that id", "TYPE-1", 130, 4, true},
      {"quiet definition", "TYPE-1", 3, host_state::kNone, false},
      {"id of another type", "TYPE-2", 130, host_state::kGuarded, false},
      {"unknown type", "TYPE-3", 130, host_state::kGuarded, false},
      {"type compared case-sensitively", "type-1", 130, host_state::kGuarded, false},
  };
  for (const Case& c : cases) {
    bool affectChildren = false;
    EXPECT_EQ(table.FindStateById(c.Type, c.StateId, affectChildren), c.HostState) << c.Description;
    EXPECT_EQ(affectChildren, c.AffectChildren) << c.Description;
  }
}

TEST(StateDefinitionTableTest, NoMatchLeavesAffectChildrenAsItWas) {
  const StateDefinitionTable table = MakeTable();
  bool affectChildren = true;
  EXPECT_EQ(table.FindStateById("TYPE-2", 999, affectChildren), host_state::kGuarded);
  EXPECT_TRUE(affectChildren);
  EXPECT_EQ(table.MapDeviceState("TYPE-2", "Smoke", affectChildren, true), host_state::kNone);
  EXPECT_TRUE(affectChildren);
}

TEST(StateDefinitionTableTest, HasOnGuardStatePerType) {
  const StateDefinitionTable table = MakeTable();
  EXPECT_TRUE(table.HasOnGuardState("TYPE-1"));
  EXPECT_FALSE(table.HasOnGuardState("TYPE-2"));
  EXPECT_FALSE(table.HasOnGuardState("TYPE-3"));
}

TEST(StateDefinitionTableTest, MapDeviceState) {
  const StateDefinitionTable table = MakeTable();
  struct Case {
    const char* Description;
    const char* Type;
    const char* Code;
    bool Added;
    LONG HostState;
    bool AffectChildren;
  };
  // OnGuard ignores its own definition, which holds host state 5 here: added gives kGuarded, and
  // removed gives kNotGuarded even for a type with no OnGuard definition. Any other removed code
  // gives kGuarded whatever the table holds.
  const Case cases[] = {
      {"OnGuard added is 34 whatever the definition says", "TYPE-1", "OnGuard", true,
       host_state::kGuarded, false},
      {"OnGuard removed", "TYPE-1", "OnGuard", false, host_state::kNotGuarded, false},
      {"OnGuard removed without a definition", "TYPE-2", "OnGuard", false, host_state::kNotGuarded,
       false},
      {"other code removed", "TYPE-1", "Fire", false, host_state::kGuarded, false},
      {"added, first definition with that code", "TYPE-1", "Fire", true, 4, true},
      {"added, quiet class", "TYPE-1", "Quiet", true, host_state::kNone, false},
      {"added, code of another type", "TYPE-2", "Quiet", true, host_state::kNone, false},
      {"added, same code in another type", "TYPE-2", "Fire", true, 49, false},
  };
  for (const Case& c : cases) {
    bool affectChildren = false;
    EXPECT_EQ(table.MapDeviceState(c.Type, c.Code, affectChildren, c.Added), c.HostState)
        << c.Description;
    EXPECT_EQ(affectChildren, c.AffectChildren) << c.Description;
  }
}

TEST(StateDefinitionTableTest, EmptyTable) {
  const StateDefinitionTable table;
  bool affectChildren = false;
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.FindStateById("TYPE-1", 1, affectChildren), host_state::kGuarded);
  EXPECT_FALSE(table.HasOnGuardState("TYPE-1"));
}

}  // namespace
}  // namespace pyravex
