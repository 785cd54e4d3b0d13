#pragma once

#include <compare>
#include <cstddef>
#include <string_view>
#include <vector>

#include "configurator/rubezh/reader/RubezhConfig.h"

namespace pyratune {

// The non-empty identifiers of a file's records at every level. Kept sorted by hash in one
// vector: built with one allocation instead of one per record, and searched by comparing numbers
// that lie side by side, reading an identifier itself (scattered over the records) only when the
// hashes are equal. The records must outlive the set.
class IdentifierSet {
 public:
  explicit IdentifierSet(const rubezh::RubezhConfigList& records);

  bool Contains(std::string_view identifier) const;
  // Two records carry the same identifier.
  bool HasRepeats() const;

 private:
  struct Entry {
    std::size_t Hash;
    std::string_view Text;

    friend auto operator<=>(const Entry&, const Entry&) = default;
  };

  void Collect(const rubezh::RubezhConfigList& records);

  std::vector<Entry> entries_;
};

}  // namespace pyratune
