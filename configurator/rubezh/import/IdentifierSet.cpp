/*
 * Collects every non-empty identifier of a record tree into one vector, sorted once by hash and
 * then by text. Lookups are then a binary search, and the repeat check compares neighbours.
 */
#include "configurator/rubezh/import/IdentifierSet.h"

#include <algorithm>
#include <functional>

#include "configurator/rubezh/import/RecordOrder.h"

namespace pyratune {

namespace {

std::size_t HashOf(std::string_view identifier) {
  return std::hash<std::string_view>{}(identifier);
}

}  // namespace

IdentifierSet::IdentifierSet(const rubezh::RubezhConfigList& records) {
  // Reserving by CountDevices sizes the vector up front; if more identifiers turn up, the vector
  // simply grows.
  entries_.reserve(static_cast<std::size_t>(CountDevices(records)));
  Collect(records);
  std::sort(entries_.begin(), entries_.end());
}

void IdentifierSet::Collect(const rubezh::RubezhConfigList& records) {
  for (const auto& record : records) {
    if (!record->Guid.empty())
      entries_.push_back({HashOf(record->Guid), record->Guid});
    Collect(record->Children);
  }
}

bool IdentifierSet::Contains(std::string_view identifier) const {
  return std::binary_search(entries_.begin(), entries_.end(),
                            Entry{HashOf(identifier), identifier});
}

bool IdentifierSet::HasRepeats() const {
  // Equal entries sort next to each other, so a repeated identifier shows up as two equal
  // neighbours.
  return std::adjacent_find(entries_.begin(), entries_.end()) != entries_.end();
}

}  // namespace pyratune
