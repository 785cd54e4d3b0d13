#pragma once

#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "driver/core/TDevStateItem.h"

namespace pyravex {

// The state definitions of the equipment types (`StateDefinitions`), as the last
// "DeviceRegistry" reply declared them, with the look-ups that map device states to host states.
//
// Immutable once built, like the equipment registry: a new reply builds a new table that the
// instance swaps in whole. Look-ups answer the first definition in list order that matches, through
// per-type indices, so their cost does not grow with the number of types or states.
class StateDefinitionTable {
 public:
  StateDefinitionTable() = default;
  explicit StateDefinitionTable(std::vector<TDevStateItem> items);
  // The indices point into the list.
  StateDefinitionTable(const StateDefinitionTable&) = delete;
  StateDefinitionTable& operator=(const StateDefinitionTable&) = delete;

  std::span<const TDevStateItem> Items() const { return items_; }
  bool IsEmpty() const { return items_.empty(); }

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
  // The definitions of one equipment type; views and pointers refer into `items_`.
  struct TypeIndex {
    std::unordered_map<LONG, const TDevStateItem*> ById;
    std::unordered_map<std::string_view, const TDevStateItem*> ByCode;
    bool HasOnGuard = false;
  };

  const TypeIndex* FindType(std::string_view typeGuid) const;

  std::vector<TDevStateItem> items_;
  std::unordered_map<std::string_view, TypeIndex> types_;
};

}  // namespace pyravex
