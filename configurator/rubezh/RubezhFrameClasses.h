#pragma once

#include "configurator/framework/FrameClasses.h"

// The Rubezh configurator's own property page classes, as its nodes name them.
namespace pyratune {

// The driver's connection settings and the import.
inline constexpr PageClass kFormRubezhDrvOp{"TFormRubezhDrvOp", &kFrmDeviceCustom};
// A device, input, output or zone with its parameters and group members.
inline constexpr PageClass kFormRubezhDevice{"TFormRubezhDevice", &kFrmDeviceCustom};

}  // namespace pyratune
