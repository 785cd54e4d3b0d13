#pragma once

#include <memory>

#include "configurator/framework/NodeClasses.h"
#include "configurator/framework/pages/TFrmDeviceCustom.h"

namespace pyratune {

// Opens the Rubezh configurator's own page of class `pageClass` (kFormRubezhDrvOp or
// kFormRubezhDevice) for `nodes`, bound and with its main sheet active; null for any other class,
// which the window opens itself.
std::unique_ptr<TFrmDeviceCustom> OpenRubezhPage(const PageClass& pageClass, PageWindow& window,
                                                 std::unique_ptr<TListNodes> nodes,
                                                 TFrmDeviceCustom::Notification onModified);

}  // namespace pyratune
