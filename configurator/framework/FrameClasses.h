#pragma once

#include "configurator/framework/NodeClasses.h"

// The framework's property page classes, as nodes name them.
namespace pyratune {

// The base of every page.
inline constexpr PageClass kFrmDeviceCustom{"TFrmDeviceCustom", nullptr};
// The list page of container nodes: their children with an information panel.
inline constexpr PageClass kFrmDeviceDefault{"TFrmDeviceDefault", &kFrmDeviceCustom};

}  // namespace pyratune
