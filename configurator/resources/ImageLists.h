#pragma once

#include <span>

#include <QIcon>
#include <QString>

// The configurator's image lists. Node classes, actions and menus refer to images by list and
// index; this is the one place that maps an index to a picture of the configurator's own SVG set.
// The pictures scale: the tree and menus draw them at 16 pixels, the tool bar and the large icons
// of list pages at 32.
//
// UI thread only, with a QGuiApplication running (QIcon). Icons are cached per picture and the
// cache belongs to the application object, so no icon outlives it.
namespace configurator {

enum class ImageList {
  Devices,  // the tree, its menus and the list pages: indexes 0 to kDeviceImageCount - 1
  Actions,  // the window's actions and tool bar: the indexes below
};

inline constexpr int kDeviceImageCount = 44;

// Indexes of the action list.
inline constexpr int kActionImageAdd = 3;
inline constexpr int kActionImageAddSeveral = 4;
inline constexpr int kActionImageDelete = 5;
inline constexpr int kActionImageBack = 9;
inline constexpr int kActionImageForward = 10;
inline constexpr int kActionImageProperties = 16;
inline constexpr int kActionImageLoadFromFile = 19;
inline constexpr int kActionImageClose = 29;
inline constexpr int kActionImageViewStyle = 30;
inline constexpr int kActionImageBackButton = 31;
inline constexpr int kActionImageForwardButton = 32;
inline constexpr int kActionImageSave = 33;
inline constexpr int kActionImageCollapse = 34;
inline constexpr int kActionImageExpand = 35;

// The icon at `index` of `list`; a null icon for an index that the list does not hold.
QIcon ListIcon(ImageList list, int index);

// Pictures that views show by their role rather than by an index.
enum class Picture {
  LargeIcons,
  SmallIcons,
  List,
  Table,
  ArrangeIcons,
  SortByName,
  SortByDescription,
  Refresh,
  Import,
  Information,
  Warning,
  Error,
  Logo,  // 200 x 50, the information panel of list pages
};

QIcon PictureIcon(Picture picture);

// What a list holds, in index order, and every picture: for contact sheets and tests.
struct ImageEntry {
  int Index;
  const char* Name;  // the picture's file name in the image set, without ".svg"
};
std::span<const ImageEntry> ListEntries(ImageList list);

struct PictureEntry {
  Picture Role;
  const char* Name;
};
std::span<const PictureEntry> PictureEntries();

}  // namespace configurator
