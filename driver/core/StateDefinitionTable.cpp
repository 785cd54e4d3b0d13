/*
 * Indexes the definition list once, by equipment type and then by state id and by code, so each
 * look-up takes two hash finds. The indices hold pointers and views into items_, which the table
 * never changes after construction.
 */
#include "driver/core/StateDefinitionTable.h"

#include "driver/core/HostStates.h"

namespace pyravex {
namespace {

constexpr std::string_view kOnGuard = "OnGuard";

}  // namespace

StateDefinitionTable::StateDefinitionTable(std::vector<TDevStateItem> items)
    : items_(std::move(items)) {
  for (const TDevStateItem& item : items_) {
    // operator[] creates the type's index at its first definition; the key views the TypeGuid
    // stored in items_.
    TypeIndex& type = types_[item.TypeGuid];
    // emplace keeps an earlier definition of the same id or code: the first one answers.
    type.ById.emplace(item.StateId, &item);
    type.ByCode.emplace(item.Code, &item);
    // The flag only turns on: a single OnGuard definition anywhere in the type's list sets it.
    type.HasOnGuard = type.HasOnGuard || item.Code == kOnGuard;
  }
}

const StateDefinitionTable::TypeIndex* StateDefinitionTable::FindType(
    std::string_view typeGuid) const {
  const auto found = types_.find(typeGuid);
  return found != types_.end() ? &found->second : nullptr;
}

LONG StateDefinitionTable::FindStateById(std::string_view typeGuid, LONG stateId,
                                         bool& affectChildren) const {
  if (const TypeIndex* type = FindType(typeGuid)) {
    if (const auto found = type->ById.find(stateId); found != type->ById.end()) {
      affectChildren = found->second->AffectChildren;
      return found->second->HostState;
    }
  }
  // An unknown type or id gives kGuarded and leaves affectChildren as the caller set it.
  return host_state::kGuarded;
}

bool StateDefinitionTable::HasOnGuardState(std::string_view typeGuid) const {
  const TypeIndex* type = FindType(typeGuid);
  return type != nullptr && type->HasOnGuard;
}

LONG StateDefinitionTable::MapDeviceState(std::string_view typeGuid, std::string_view code,
                                          bool& affectChildren, bool added) const {
  // OnGuard is decided before any look-up, so it maps even for a type without definitions.
  if (code == kOnGuard)
    return added ? host_state::kGuarded : host_state::kNotGuarded;
  // Any other code that went away gives kGuarded without looking at the table.
  if (!added)
    return host_state::kGuarded;
  if (const TypeIndex* type = FindType(typeGuid)) {
    if (const auto found = type->ByCode.find(code); found != type->ByCode.end()) {
      affectChildren = found->second->AffectChildren;
      return found->second->HostState;
    }
  }
  // The -1 of kNone is below zero, and HostStateBatch writes nothing for that.
  return host_state::kNone;
}

}  // namespace pyravex
