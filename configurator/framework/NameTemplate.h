#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/com/Types.h"

// Default names of new nodes. A name template may hold address placeholders, each followed by one
// digit giving the width: "%A#" the node's address, "%OA#" its parent's, "%ODA#" its owner
// device's, "%ODA2#" the owner device's owner's. "Шлейф %ODA#2.%A#3" names the seventh device of
// owner 4 "Шлейф 04.007".
namespace pyratune {

// What the placeholders of one node stand for; nothing: the node referred to does not exist.
struct TNamePlaceholders {
  std::optional<LONG> OwnerOwnerAddress;  // "%ODA2#"
  std::optional<LONG> OwnerAddress;       // "%ODA#"
  std::optional<LONG> ParentAddress;      // "%OA#"
  LONG Address = 0;                       // "%A#"
};

// The value as an unsigned 16-bit number (the view addresses have in names) in decimal, padded
// with leading zeros to `width`; a longer text is not cut.
std::string Expand(LONG value, int width);

// The template with every placeholder that is followed by a digit expanded. Anything else stays as
// written: a "%" that starts no placeholder, a placeholder without its width digit, and a
// placeholder whose node does not exist.
std::string ExpandNameTemplate(std::string_view nameTemplate, const TNamePlaceholders& values);

}  // namespace pyratune
