/*
 * Builds per-type indices over a list of state definitions and answers look-ups through them. The
 * constructor keeps the list and then groups it by type GUID into two indices: a vector sorted by
 * state id and a hash map by code. The type map's keys and the code map's entries point into the
 * list's strings and items. That is why the list is never changed after construction and the table
 * cannot be copied.
 */
#include "driver/protocol/StateDefinitionTable.h"

#include <algorithm>

#include "driver/protocol/HostStates.h"

namespace pyravex {
namespace {

constexpr std::string_view kOnGuard = "OnGuard";

}  // namespace

StateDefinitionTable::StateDefinitionTable(std::vector<TDevStateItem> items)
    : items_(std::move(items)) {
  for (const TDevStateItem& item : items_) {
    // The key is a view of this item's TypeGuid in items_. It stays valid because items_ is not
    // resized or changed after this loop.
    TypeDefinitions& type = types_[item.TypeGuid];
    type.byId_.push_back({item.StateId, item.HostState, item.AffectChildren});
    // emplace keeps an earlier definition of the same code: the first one answers.
    type.byCode_.emplace(item.Code, &item);
    // One "OnGuard" definition anywhere in the type's list is enough to set the flag.
    type.hasOnGuard_ = type.hasOnGuard_ || item.Code == kOnGuard;
  }
  for (auto& [guid, type] : types_) {
    // Stable: of several definitions with one id, the first in list order stays first, and
    // unique keeps it.
    auto& byId = type.byId_;
    // Example: definitions of one type with ids 7 (host 2), 3, then 7 (host 5) sort to 3, 7 (host
    // 2), 7 (host 5). unique then drops the second 7, so id 7 answers host state 2.
    std::stable_sort(byId.begin(), byId.end(),
                     [](const TypeDefinitions::IdEntry& a, const TypeDefinitions::IdEntry& b) {
                       return a.StateId < b.StateId;
                     });
    byId.erase(
        std::unique(byId.begin(), byId.end(),
                    [](const TypeDefinitions::IdEntry& a, const TypeDefinitions::IdEntry& b) {
                      return a.StateId == b.StateId;
                    }),
        byId.end());
    byId.shrink_to_fit();
  }
}

LONG StateDefinitionTable::TypeDefinitions::FindStateById(LONG stateId,
                                                          bool& affectChildren) const {
  const auto found =
      std::lower_bound(byId_.begin(), byId_.end(), stateId,
                       [](const IdEntry& entry, LONG id) { return entry.StateId < id; });
  // lower_bound gives the first entry with an id not below stateId. A miss is either the end or a
  // larger id, and affectChildren is then left as the caller set it.
  if (found == byId_.end() || found->StateId != stateId)
    return host_state::kGuarded;
  affectChildren = found->AffectChildren;
  return found->HostState;
}

const TDevStateItem* StateDefinitionTable::TypeDefinitions::FindCode(std::string_view code) const {
  const auto found = byCode_.find(code);
  return found != byCode_.end() ? found->second : nullptr;
}

const StateDefinitionTable::TypeDefinitions* StateDefinitionTable::FindType(
    std::string_view typeGuid) const {
  const auto found = types_.find(typeGuid);
  return found != types_.end() ? &found->second : nullptr;
}

LONG StateDefinitionTable::FindStateById(std::string_view typeGuid, LONG stateId,
                                         bool& affectChildren) const {
  const TypeDefinitions* type = FindType(typeGuid);
  return type ? type->FindStateById(stateId, affectChildren) : host_state::kGuarded;
}

bool StateDefinitionTable::HasOnGuardState(std::string_view typeGuid) const {
  const TypeDefinitions* type = FindType(typeGuid);
  return type != nullptr && type->HasOnGuardState();
}

LONG StateDefinitionTable::MapDeviceState(std::string_view typeGuid, std::string_view code,
                                          bool& affectChildren, bool added) const {
  // "OnGuard" is decided before the type is looked up, so it maps the same way even for a type
  // that has no definitions.
  if (code == kOnGuard)
    return added ? host_state::kGuarded : host_state::kNotGuarded;
  if (!added)
    return host_state::kGuarded;
  const TypeDefinitions* type = FindType(typeGuid);
  const TDevStateItem* definition = type ? type->FindCode(code) : nullptr;
  // An added code that the type does not define gives kNone and leaves affectChildren untouched.
  if (!definition)
    return host_state::kNone;
  affectChildren = definition->AffectChildren;
  return definition->HostState;
}

}  // namespace pyravex
