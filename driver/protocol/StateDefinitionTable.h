#pragma once

#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "driver/protocol/TDevStateItem.h"

namespace pyravex {

// The state definitions of the equipment types (`StateDefinitions`), as the last
// "DeviceRegistry" reply declared them, with the look-ups that map device states to host states.
//
// Immutable once built, like the equipment registry: a new reply builds a new table that the
// instance swaps in whole. Look-ups answer the first definition in list order that matches,
// through per-type indices, so their cost does not grow with the number of types or states. A
// caller with many look-ups for one type (a snapshot) finds the type once and asks it.
class StateDefinitionTable {
 public:
  // The definitions of one equipment type. Views and pointers refer into the table's list.
  class TypeDefinitions {
   public:
    // The host state of the type's first definition with `stateId`, whose `AffectChildren` is
    // stored into `affectChildren`; 34 without a match, `affectChildren` then unchanged.
    LONG FindStateById(LONG stateId, bool& affectChildren) const;
    // The first definition with `code`; nullptr when none.
    const TDevStateItem* FindCode(std::string_view code) const;
    bool HasOnGuardState() const { return hasOnGuard_; }

   private:
    friend class StateDefinitionTable;

    // What the first definition of a state id says, sorted by id: a few dozen entries per type,
    // searched faster than a hash table, and kept inline so a look-up reads nothing else.
    struct IdEntry {
      LONG StateId;
      LONG HostState;
      bool AffectChildren;
    };
    std::vector<IdEntry> byId_;
    std::unordered_map<std::string_view, const TDevStateItem*> byCode_;
    bool hasOnGuard_ = false;
  };

  StateDefinitionTable() = default;
  explicit StateDefinitionTable(std::vector<TDevStateItem> items);
  // The indices point into the list.
  StateDefinitionTable(const StateDefinitionTable&) = delete;
  StateDefinitionTable& operator=(const StateDefinitionTable&) = delete;

  std::span<const TDevStateItem> Items() const { return items_; }
  bool IsEmpty() const { return items_.empty(); }

  // The definitions of `typeGuid` (compared exactly, as sent); nullptr when it has none.
  const TypeDefinitions* FindType(std::string_view typeGuid) const;

  // The host state of the first definition of `typeGuid` with `stateId`, whose `AffectChildren`
  // is stored into `affectChildren`; 34 without a match, `affectChildren` then unchanged.
  LONG FindStateById(std::string_view typeGuid, LONG stateId, bool& affectChildren) const;

  // Whether a definition of `typeGuid` has the code "OnGuard".
  bool HasOnGuardState(std::string_view typeGuid) const;

  // The host state for a device state that appeared (`added`) or went away: "OnGuard" gives 34
  // when added and 1 when removed, any other code removed gives 34; any other code added gives the
  // host state of the first definition of `typeGuid` with that code (and stores its
  // `AffectChildren`), -1 without one.
  LONG MapDeviceState(std::string_view typeGuid, std::string_view code, bool& affectChildren,
                      bool added) const;

 private:
  std::vector<TDevStateItem> items_;
  std::unordered_map<std::string_view, TypeDefinitions> types_;
};

}  // namespace pyravex
