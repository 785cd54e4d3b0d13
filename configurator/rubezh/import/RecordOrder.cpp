#include "configurator/rubezh/import/RecordOrder.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/host/NodeKinds.h"

namespace pyratune {

void SortByKindAndAddress(rubezh::RubezhConfigList& records) {
  std::stable_sort(records.begin(), records.end(), [](const auto& left, const auto& right) {
    if (left->Kind != right->Kind)
      return left->Kind < right->Kind;
    return left->Address < right->Address;
  });
  for (const auto& record : records)
    SortByKindAndAddress(record->Children);
}

int CountDevices(const rubezh::RubezhConfigList& records) {
  int count = static_cast<int>(records.size());
  for (const auto& record : records)
    count += CountDevices(record->Children);
  return count;
}

namespace {

void CollectIdentifiers(const rubezh::RubezhConfigList& records,
                        std::vector<std::string_view>& identifiers) {
  for (const auto& record : records) {
    if (!record->Guid.empty())
      identifiers.push_back(record->Guid);
    CollectIdentifiers(record->Children, identifiers);
  }
}

}  // namespace

bool IdentifiersRepeat(const rubezh::RubezhConfigList& records) {
  // Sorted in one vector rather than put in a set: one allocation instead of one per record.
  std::vector<std::string_view> identifiers;
  identifiers.reserve(static_cast<std::size_t>(CountDevices(records)));
  CollectIdentifiers(records, identifiers);
  std::sort(identifiers.begin(), identifiers.end());
  return std::adjacent_find(identifiers.begin(), identifiers.end()) != identifiers.end();
}

bool IsDeviceKind(int kind) {
  namespace node_kind = host::node_kind;
  return kind == node_kind::kDevice || kind == node_kind::kInput || kind == node_kind::kOutput;
}

}  // namespace pyratune
