/*
 * Sorts the device records at every level, counts them recursively, and tells the device kinds
 * apart from the others.
 */
#include "configurator/rubezh/import/RecordOrder.h"

#include <algorithm>

#include "common/host/NodeKinds.h"

namespace pyratune {

void SortByKindAndAddress(rubezh::RubezhConfigList& records) {
  // A stable sort, so records with equal kind and address stay in file order.
  std::stable_sort(records.begin(), records.end(), [](const auto& left, const auto& right) {
    if (left->Kind != right->Kind)
      return left->Kind < right->Kind;
    return left->Address < right->Address;
  });
  for (const auto& record : records)
    SortByKindAndAddress(record->Children);
}

int CountDevices(const rubezh::RubezhConfigList& records) {
  // Each level adds its own size and then its children's: two records, one of them with three
  // children, count 5.
  int count = static_cast<int>(records.size());
  for (const auto& record : records)
    count += CountDevices(record->Children);
  return count;
}

bool IsDeviceKind(int kind) {
  namespace node_kind = host::node_kind;
  return kind == node_kind::kDevice || kind == node_kind::kInput || kind == node_kind::kOutput;
}

}  // namespace pyratune
