#pragma once

#include <string>
#include <string_view>

namespace pyratune {

struct ObsoleteNodes;

// At most this many nodes are named in the deletion warning; the rest are counted.
inline constexpr int kListedObsoleteNodes = 35;

// The nodes an import removes, one line each (every line starts with CR LF), devices as
// "name (Адрес N)" and zones as "Зона N: name", followed by a line counting those beyond the
// first 35. Empty when nothing is removed.
std::string DeletionListing(const ObsoleteNodes& obsolete);

// The question shown before the removal: the heading, the listing and what the buttons do.
std::string DeletionWarning(std::string_view listing);

}  // namespace pyratune
