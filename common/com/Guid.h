#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/com/Export.h"

// A globally unique identifier with the SDK's field layout (16 bytes).
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;
using CATID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

inline constexpr GUID GUID_NULL{};

namespace com {

namespace detail {

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

constexpr std::optional<std::uint64_t> HexField(std::string_view text) {
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0)
      return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

}  // namespace detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of either case); the braces may be
// left out. Anything else gives nullopt.
constexpr std::optional<GUID> ParseGuid(std::string_view text) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}')
      return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    return std::nullopt;
  const auto d1 = detail::HexField(text.substr(0, 8));
  const auto d2 = detail::HexField(text.substr(9, 4));
  const auto d3 = detail::HexField(text.substr(14, 4));
  if (!d1 || !d2 || !d3)
    return std::nullopt;
  GUID guid{static_cast<std::uint32_t>(*d1),
            static_cast<std::uint16_t>(*d2),
            static_cast<std::uint16_t>(*d3),
            {}};
  constexpr std::size_t kByteOffsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (std::size_t i = 0; i < 8; ++i) {
    const auto byte = detail::HexField(text.substr(kByteOffsets[i], 2));
    if (!byte)
      return std::nullopt;
    guid.Data4[i] = static_cast<std::uint8_t>(*byte);
  }
  return guid;
}

// A GUID written in the source; a malformed text does not compile.
consteval GUID MakeGuid(std::string_view text) {
  const auto guid = ParseGuid(text);
  if (!guid)
    throw "malformed GUID literal";
  return *guid;
}

// The brace form in upper case, as the registry writes it:
// "{6E96690B-58D6-4188-8D95-00144FE7178F}".
COM_API std::string GuidToString(const GUID& guid);

}  // namespace com

template <>
struct std::hash<GUID> {
  std::size_t operator()(const GUID& guid) const noexcept {
    std::uint64_t high =
        (std::uint64_t{guid.Data1} << 32) | (std::uint64_t{guid.Data2} << 16) | guid.Data3;
    std::uint64_t low = 0;
    for (std::uint8_t byte : guid.Data4)
      low = (low << 8) | byte;
    return std::hash<std::uint64_t>{}(high ^ (low * 0x9E3779B97F4A7C15ULL));
  }
};
