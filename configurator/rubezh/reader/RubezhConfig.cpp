#include "configurator/rubezh/reader/RubezhConfig.h"

#include <algorithm>

namespace rubezh {

void SortByAddress(RubezhConfigList& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return a->Address < b->Address; });
  for (auto& record : records)
    SortByAddress(record->Children);
}

}  // namespace rubezh
