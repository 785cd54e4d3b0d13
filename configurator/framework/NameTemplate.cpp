/*
 * Builds a node name from a template by replacing each address placeholder that is followed by one
 * width digit. For example, "%A#3" with address 7 gives "007". A placeholder with no digit, or
 * whose value is absent, is left as text.
 */
#include "configurator/framework/NameTemplate.h"

#include <array>
#include <cstdint>

namespace pyratune {

namespace {

struct Placeholder {
  std::string_view Text;
  std::optional<LONG> TNamePlaceholders::*Value;  // null: the node's own address
};

// Tried in this order, so that the longer "%ODA2#" wins over "%ODA#".
constexpr std::array<Placeholder, 4> kPlaceholders = {{
    {"%ODA2#", &TNamePlaceholders::OwnerOwnerAddress},
    {"%ODA#", &TNamePlaceholders::OwnerAddress},
    {"%OA#", &TNamePlaceholders::ParentAddress},
    {"%A#", nullptr},
}};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// The value is printed as an unsigned 16-bit number, so -1 prints as 65535 and 70000 as 4464.
// Zeros pad it on the left up to the width.
std::string Expand(LONG value, int width) {
  std::string text = std::to_string(static_cast<std::uint16_t>(value));
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

std::string ExpandNameTemplate(std::string_view nameTemplate, const TNamePlaceholders& values) {
  std::string name;
  std::string_view rest = nameTemplate;
  while (!rest.empty()) {
    const std::size_t percent = rest.find('%');
    if (percent == std::string_view::npos) {
      name += rest;
      break;
    }
    name += rest.substr(0, percent);
    rest.remove_prefix(percent);
    bool expanded = false;
    for (const Placeholder& placeholder : kPlaceholders) {
      const std::size_t length = placeholder.Text.size();
      // A placeholder at the very end of the template, or followed by a non-digit, is not
      // expanded.
      if (rest.size() <= length || !rest.starts_with(placeholder.Text) || !IsDigit(rest[length]))
        continue;
      const std::optional<LONG> value =
          placeholder.Value ? values.*placeholder.Value : std::optional<LONG>(values.Address);
      if (!value)
        break;  // its node does not exist: the placeholder stays as text
      name += Expand(*value, rest[length] - '0');
      rest.remove_prefix(length + 1);
      expanded = true;
      break;
    }
    if (!expanded) {
      // Only the '%' is consumed here, so the following characters are scanned again. With address
      // 5, "%%A#2" gives "%05".
      name += '%';
      rest.remove_prefix(1);
    }
  }
  return name;
}

}  // namespace pyratune
