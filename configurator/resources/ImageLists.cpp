/*
 * Maps image list indexes and picture roles to icons from the SVG set compiled into the resources.
 * ListIcon and PictureIcon search the constant tables below for a picture name, and NamedIcon
 * turns that name into an icon, loading each name once into a cache owned by the application
 * object. The first lookup registers the resources and creates that cache. ListEntries and
 * PictureEntries expose the tables as they are.
 */
#include "configurator/resources/ImageLists.h"

#include <algorithm>
#include <array>

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

// The resource file is compiled into a static library, so nothing would pull its registration in:
// it is registered explicitly on first use. Outside the namespace, as Q_INIT_RESOURCE requires.
static void RegisterImageResources() {
  Q_INIT_RESOURCE(images);
}

namespace configurator {
namespace {

// Here each entry's index equals its position, 0 to 43, so the array size kDeviceImageCount also
// bounds the indexes.
constexpr std::array<ImageEntry, kDeviceImageCount> kDeviceImages = {{
    {0, "gears"},
    {1, "security-camera"},
    {2, "video-camera"},
    {3, "access-door"},
    {4, "barrier-gate"},
    {5, "locked-cabinet"},
    {6, "alarm-triangle"},
    {7, "metal-detector"},
    {8, "fire-zone"},
    {9, "ring-key"},
    {10, "network-switch"},
    {11, "floor-plan"},
    {12, "input-module"},
    {13, "zone"},
    {14, "smoke-detector"},
    {15, "heat-detector"},
    {16, "call-point"},
    {17, "sub-zone"},
    {18, "flame-group"},
    {19, "lamp-box"},
    {20, "nine-grid"},
    {21, "zone-24h"},
    {22, "turnstile"},
    {23, "monitor-module"},
    {24, "control-module"},
    {25, "gateway"},
    {26, "blue-door"},
    {27, "zone-folder"},
    {28, "network-panel"},
    {29, "operator"},
    {30, "person"},
    {31, "speaker"},
    {32, "chip-pencil"},
    {33, "locked-cabinet"},  // the generic device picture once more
    {34, "zone-group"},
    {35, "zigzag-panel"},
    {36, "clock"},
    {37, "access-shield"},
    {38, "schedule-sheet"},
    {39, "name-tag"},
    {40, "add"},
    {41, "delete"},
    {42, "properties"},
    {43, "search"},
}};

// Action indexes are sparse, so an index is not a position, and names may repeat: both back
// entries use "back", which the cache loads only once.
constexpr std::array<ImageEntry, 14> kActionImages = {{
    {kActionImageAdd, "add"},
    {kActionImageAddSeveral, "add-several"},
    {kActionImageDelete, "delete"},
    {kActionImageBack, "back"},
    {kActionImageForward, "forward"},
    {kActionImageProperties, "properties"},
    {kActionImageLoadFromFile, "open-folder"},
    {kActionImageClose, "exit"},
    {kActionImageViewStyle, "view"},
    {kActionImageBackButton, "back"},
    {kActionImageForwardButton, "forward"},
    {kActionImageSave, "save"},
    {kActionImageCollapse, "collapse"},
    {kActionImageExpand, "expand"},
}};

constexpr std::array<PictureEntry, 13> kPictures = {{
    {Picture::LargeIcons, "large-icons"},
    {Picture::SmallIcons, "small-icons"},
    {Picture::List, "list"},
    {Picture::Table, "table"},
    {Picture::ArrangeIcons, "arrange-icons"},
    {Picture::SortByName, "sort-by-name"},
    {Picture::SortByDescription, "sort-by-description"},
    {Picture::Refresh, "refresh"},
    {Picture::Import, "import"},
    {Picture::Information, "information"},
    {Picture::Warning, "warning"},
    {Picture::Error, "error"},
    {Picture::Logo, "logo"},
}};

// Owned by the application object, so the icons (and the SVG engine behind them) go with it.
class IconCache : public QObject {
 public:
  using QObject::QObject;
  QHash<QString, QIcon> Icons;
};

QIcon NamedIcon(const char* name) {
  // The QPointer turns null when the application object deletes the cache, so the next call builds
  // a new one.
  static QPointer<IconCache> cache;
  if (!cache) {
    RegisterImageResources();
    cache = new IconCache(QCoreApplication::instance());
  }
  const QString key = QString::fromLatin1(name);
  auto found = cache->Icons.constFind(key);
  if (found != cache->Icons.cend())
    return *found;
  // A name maps to a resource path, e.g. "add" to ":/configurator/icons/add.svg"; the icon is then
  // stored under the name for later calls.
  QIcon icon(QStringLiteral(":/configurator/icons/%1.svg").arg(key));
  cache->Icons.insert(key, icon);
  return icon;
}

}  // namespace

std::span<const ImageEntry> ListEntries(ImageList list) {
  if (list == ImageList::Devices)
    return kDeviceImages;
  // Any list other than Devices gets the action table.
  return kActionImages;
}

QIcon ListIcon(ImageList list, int index) {
  const auto entries = ListEntries(list);
  // Entries are matched on their Index field rather than their position, so kActionImageSave (33)
  // is found in the twelfth entry.
  const auto entry = std::find_if(entries.begin(), entries.end(),
                                  [index](const ImageEntry& e) { return e.Index == index; });
  // An index with no entry, such as 0 in the action list, gives a null icon.
  if (entry == entries.end())
    return {};
  return NamedIcon(entry->Name);
}

std::span<const PictureEntry> PictureEntries() {
  return kPictures;
}

QIcon PictureIcon(Picture picture) {
  // Linear search by role; a role without an entry gives a null icon.
  for (const PictureEntry& entry : kPictures) {
    if (entry.Role == picture)
      return NamedIcon(entry.Name);
  }
  return {};
}

}  // namespace configurator
