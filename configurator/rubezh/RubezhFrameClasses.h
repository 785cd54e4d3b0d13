#pragma once

#include "configurator/framework/FrameClasses.h"

// The Rubezh configurator's own property page classes, as its nodes name them.
namespace pyratune {

// The driver's connection settings and the import.
inline constexpr TFrameClass kFormRubezhDrvOp{"TFormRubezhDrvOp", &kFrmDeviceCustom};
// A device, input, output or zone with its parameters and group members.
inline constexpr TFrameClass kFormRubezhDevice{"TFormRubezhDevice", &kFrmDeviceCustom};

}  // namespace pyratune
