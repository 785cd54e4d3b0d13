/*
 * Maps menu items to device images by the prefix of their object names. A fixed table gives each
 * image index its prefix by position. A lookup scans the table in order. A walker sets the found
 * icon on a menu's items and on the items of their direct sub-menus.
 */
#include "configurator/framework/controls/MenuImages.h"

#include <array>

#include <QAction>
#include <QMenu>

#include "configurator/resources/ImageLists.h"

namespace configurator {
namespace {

// Position = image index.
constexpr std::array<const char16_t*, 44> kMenuImagePrefixes = {
    u"miSystem",
    u"miSingleCamera",
    u"miCameraGroup",
    u"miDoor",
    u"miGate",
    u"miPanel",
    u"miAlarmZone",
    u"miMetDet",
    u"miFlameZone",
    u"miAlarmKey",
    u"miRelay",
    u"miPlan",
    u"miAlarmInput",
    u"miPart",
    u"miAdrSmoke",
    u"miAdrHeat",
    u"miAdrFireKey",
    u"miAdrSubZone",
    u"miFlameGroup",
    u"miReader",
    u"miKeyboard",
    u"mi24hAlarmZone",
    u"miTurn",
    u"miMonitorModule",
    u"miControlModule",
    u"miShluz",
    u"miServer",
    u"miGroupPart",
    u"miNetPanel",
    u"miOper",
    u"miUser",
    u"miSpeaker",
    u"miProgramming",
    u"miLocalProgramming",
    u"miRemoteProgramming",
    u"miHoliday",
    u"miTimeZone",
    u"miAccessLevel",
    u"miProgram",
    u"miNames",
    u"miAddNode",
    u"miDeleteNode",
    u"miProperties",
    u"miSearch",
};
// Keeps the table exactly as long as the device image list, so every position the lookup returns
// is a valid image index.
static_assert(kMenuImagePrefixes.size() == kDeviceImageCount);

void ApplyMenuImage(QAction& item) {
  if (const auto index = MenuImageIndex(item.objectName()))
    item.setIcon(ListIcon(ImageList::Devices, *index));
}

}  // namespace

std::optional<int> MenuImageIndex(QStringView componentName) {
  // The first match wins, so an entry that is a prefix of another must come after it, or the
  // longer one could never match, as "miProgram" (38) sits after "miProgramming" (32).
  for (std::size_t i = 0; i < kMenuImagePrefixes.size(); ++i) {
    if (componentName.startsWith(QStringView(kMenuImagePrefixes[i])))
      return static_cast<int>(i);
  }
  return std::nullopt;
}

void ApplyMenuImages(const QMenu& menu) {
  // item->menu() is non-null only for an item that opens a sub-menu.
  for (QAction* item : menu.actions()) {
    ApplyMenuImage(*item);
    if (const QMenu* subMenu = item->menu()) {
      for (QAction* subItem : subMenu->actions())
        ApplyMenuImage(*subItem);
    }
  }
}

}  // namespace configurator
