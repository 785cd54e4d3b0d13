#pragma once

namespace configurator {
class TRiroRegistry;
}

namespace pyratune {

// The view settings a configuration window keeps in its registry group, with the values of a
// first start.
struct ViewSettings {
  bool StatusBar = true;  // "StatusBar": the status bar is shown
  bool Captions = true;   // "Captions": tool buttons show their captions
  // "ViewStyle": list pages' view style, 0..3; a stored value outside that range is ignored.
  int ViewStyle = 0;
  bool LogoInform = true;  // "LogoInform": list pages show their information panel
  bool AutoSort = false;   // "AutoSort": list icons are arranged automatically

  // The settings of the registry's open group; a missing value is written back with its default.
  static ViewSettings Read(configurator::TRiroRegistry& registry);
  // Stores them in the registry's open group.
  void Write(configurator::TRiroRegistry& registry) const;
};

// A view style a window accepts: 0 large icons, 1 small icons, 2 list, 3 table.
inline bool IsViewStyle(int style) {
  return style >= 0 && style <= 3;
}

}  // namespace pyratune
