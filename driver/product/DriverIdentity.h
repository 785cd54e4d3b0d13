#pragma once

#include "common/com/Types.h"

// What identifies the Rubezh driver to the host.
namespace pyravex {

inline constexpr LONG kDriverType = 268;
inline constexpr const char* kDriverDisplayName = "Драйвер ОПС \"Рубеж Прот. R3\"";
// The kind of objects the driver asks the host's object registry for.
inline constexpr LONG kObjectRegistryKind = 64;

}  // namespace pyravex
