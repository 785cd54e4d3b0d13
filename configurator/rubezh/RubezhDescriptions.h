#pragma once

#include <string>

#include "common/com/Types.h"

// The descriptions of the Rubezh nodes, shown in lists, hints and the info panel. Each names the
// platform's driver as "Велантис-2 - Рубеж".
namespace pyratune {

// "Драйвер "Велантис-2 - Рубеж"".
std::string DriverDescription();
// A list node of host kind `kind`; a grouping node (43) is described by its `listKind`.
std::string ListDescription(LONG kind, LONG listKind);
// A device, input, output or zone of host kind `kind`.
std::string ItemDescription(LONG kind);

}  // namespace pyratune
