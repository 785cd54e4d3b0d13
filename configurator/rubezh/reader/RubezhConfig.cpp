#include "configurator/rubezh/reader/RubezhConfig.h"

#include <algorithm>

namespace rubezh {

void SortByAddress(RubezhConfigList& records) {
  const auto byAddress = [](const auto& a, const auto& b) { return a->Address < b->Address; };
  // Files list most devices in address order already, and a stable sort takes a buffer even then.
  if (!std::is_sorted(records.begin(), records.end(), byAddress))
    std::stable_sort(records.begin(), records.end(), byAddress);
  for (auto& record : records)
    SortByAddress(record->Children);
}

}  // namespace rubezh
