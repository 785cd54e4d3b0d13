/*
 * Moves the view settings between the registry's open group and the struct: Read starts from the
 * member defaults and takes each stored value over them, and Write stores every field back.
 */
#include "configurator/framework/window/ViewSettings.h"

#include "configurator/framework/controls/TRiroRegistry.h"

namespace pyratune {

ViewSettings ViewSettings::Read(configurator::TRiroRegistry& registry) {
  const ViewSettings defaults;
  ViewSettings settings;
  settings.StatusBar = registry.ReadBool(QStringLiteral("StatusBar"), defaults.StatusBar);
  settings.Captions = registry.ReadBool(QStringLiteral("Captions"), defaults.Captions);
  const int style = registry.ReadInteger(QStringLiteral("ViewStyle"), defaults.ViewStyle);
  // A stored style outside 0..3, such as 7, fails IsViewStyle and falls back to the default 0.
  settings.ViewStyle = IsViewStyle(style) ? style : defaults.ViewStyle;
  settings.LogoInform = registry.ReadBool(QStringLiteral("LogoInform"), defaults.LogoInform);
  settings.AutoSort = registry.ReadBool(QStringLiteral("AutoSort"), defaults.AutoSort);
  return settings;
}

void ViewSettings::Write(configurator::TRiroRegistry& registry) const {
  registry.WriteBool(QStringLiteral("AutoSort"), AutoSort);
  registry.WriteBool(QStringLiteral("Captions"), Captions);
  registry.WriteBool(QStringLiteral("StatusBar"), StatusBar);
  registry.WriteBool(QStringLiteral("LogoInform"), LogoInform);
  registry.WriteInteger(QStringLiteral("ViewStyle"), ViewStyle);
}

}  // namespace pyratune
