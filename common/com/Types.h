#pragma once

#include <cstdint>

// The scalar types of the COM SDK, with their Windows widths. Text across COM is UTF-16.
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using LCID = std::uint32_t;
using OLECHAR = char16_t;
using VARIANT_BOOL = std::int16_t;
using DATE = double;  // days since 30 December 1899; the fraction is the time of day
using HWND = std::uintptr_t;
using BOOL = std::int32_t;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr VARIANT_BOOL ToVariantBool(bool value) {
  return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The calling convention of COM methods; empty on this platform, kept so declarations read as
// they would against the SDK.
#define STDMETHODCALLTYPE
