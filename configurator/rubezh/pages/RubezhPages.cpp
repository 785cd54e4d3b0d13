/*
 * Picks the page type by the address of the page class object, so only the kFormRubezhDrvOp and
 * kFormRubezhDevice constants themselves match, never an equal copy; the window, nodes and
 * callback pass to OpenPage unchanged.
 */
#include "configurator/rubezh/pages/RubezhPages.h"

#include <QTabWidget>

#include "configurator/rubezh/RubezhFrameClasses.h"
#include "configurator/rubezh/pages/TFormRubezhDevice.h"
#include "configurator/rubezh/pages/TFormRubezhDrvOp.h"

namespace pyratune {

std::unique_ptr<TFrmDeviceCustom> OpenRubezhPage(const PageClass& pageClass, PageWindow& window,
                                                 std::unique_ptr<TListNodes> nodes,
                                                 TFrmDeviceCustom::Notification onModified) {
  if (&pageClass == &kFormRubezhDrvOp)
    return OpenPage<TFormRubezhDrvOp>(window, std::move(nodes), std::move(onModified));
  if (&pageClass == &kFormRubezhDevice)
    return OpenPage<TFormRubezhDevice>(window, std::move(nodes), std::move(onModified));
  return nullptr;
}

}  // namespace pyratune
