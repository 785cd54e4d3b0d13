/*
 * Builds the description texts of the driver, its lists and its items from a host node kind. Each
 * text is translated in the RubezhDescriptions context, gets the platform's name in place of "%s"
 * and is returned as a std::string. Kinds without a text of their own get the translated
 * no-description text.
 */
#include "configurator/rubezh/RubezhDescriptions.h"

#include <QCoreApplication>

#include "common/host/NodeKinds.h"

namespace pyratune {

namespace {

namespace kind = host::node_kind;

constexpr const char* kNoDescription = "Нет описания";

// A description text with "%s" standing for the platform's name.
std::string DriverText(const char* text) {
  // Every "%s" is replaced, not just the first one.
  return QCoreApplication::translate("RubezhDescriptions", text)
      .replace(QLatin1String("%s"), QStringLiteral("Велантис-2"))
      .toStdString();
}

}  // namespace

std::string DriverDescription() {
  return DriverText("Драйвер \"%s - Рубеж\"");
}

std::string ListDescription(LONG nodeKind, LONG listKind) {
  switch (nodeKind) {
    case kind::kDevice:
      return DriverText("Список устройств драйвера \"%s - Рубеж\"");
    case kind::kInput:
      return DriverText("Вход драйвера \"%s - Рубеж\"");
    case kind::kOutput:
      return DriverText("Выход драйвера \"%s - Рубеж\"");
    case kind::kZone:
      return DriverText("Список зон драйвера \"%s - Рубеж\"");
    case kind::kDriverSettings:
      return DriverText("Настройки драйвера \"%s - Рубеж\"");
    case kind::kList:
      switch (listKind) {
        case kind::kDevice:
        case kind::kZone:
        case kind::kDriverSettings:
          // A grouping of device, zone or settings lists is described as that list itself, e.g. a
          // zone grouping gets the zone list text.
          return ListDescription(listKind, listKind);
        default:
          // Other grouping kinds get an empty string, unlike unknown node kinds, which get the
          // no-description text.
          return {};
      }
    default:
      return DriverText(kNoDescription);
  }
}

std::string ItemDescription(LONG nodeKind) {
  switch (nodeKind) {
    case kind::kDevice:
      return DriverText("Устройство драйвера \"%s - Рубеж\"");
    case kind::kInput:
      return DriverText("Вход драйвера \"%s - Рубеж\"");
    case kind::kOutput:
      return DriverText("Выход драйвера \"%s - Рубеж\"");
    case kind::kZone:
      return DriverText("Зона драйвера \"%s - Рубеж\"");
    default:
      return DriverText(kNoDescription);
  }
}

}  // namespace pyratune
