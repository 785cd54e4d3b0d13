#pragma once

#include <cstdint>
#include <string_view>

namespace pyratune {

// The addresses an add command's range text names ("5", "3-7"): the leading number of the text,
// and that of the text after its first "-" (the whole text without one). A leading number is the
// value of the leading decimal digits: -1 for an empty text, 0 for one that does not start with a
// digit; digits beyond what an address can hold keep it at the largest address.
struct TAddressRange {
  std::int64_t First = 0;
  std::int64_t Last = 0;
};

TAddressRange ParseAddressRange(std::string_view text);

}  // namespace pyratune
