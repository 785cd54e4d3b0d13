/*
 * Builds the Russian deletion warning shown before an import removes nodes. Devices come first,
 * then zones, each named on its own line that starts with CR LF, up to the listing limit. A
 * closing line counts the rest.
 */
#include "configurator/rubezh/import/DeletionListing.h"

#include "configurator/framework/TCustomNodeData.h"
#include "configurator/rubezh/import/ObsoleteNodes.h"

namespace pyratune {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

std::string DeletionListing(const ObsoleteNodes& obsolete) {
  std::string listing;
  int counter = 0;
  for (const TCustomNodeData* device : obsolete.Devices) {
    // counter counts every node, listed or not, so with 40 nodes the first 35 are named and the
    // trailer says 5 more.
    if (counter++ < kListedObsoleteNodes) {
      listing += kLineBreak;
      listing += device->Name + " (Адрес " + std::to_string(device->Address) + ")";
    }
  }
  for (const TCustomNodeData* zone : obsolete.Zones) {
    if (counter++ < kListedObsoleteNodes) {
      listing += kLineBreak;
      listing += "Зона " + std::to_string(zone->Address) + ": " + zone->Name;
    }
  }
  if (counter > kListedObsoleteNodes) {
    listing += kLineBreak;
    listing += "[и ещё " + std::to_string(counter - kListedObsoleteNodes) + " устройств/зон]";
  }
  return listing;
}

std::string DeletionWarning(std::string_view listing) {
  std::string text =
      "При импорте конфигурации будут удалены следующие устройства, включая дочерние:";
  text += kLineBreak;
  text += listing;
  text += "\n\n\r";
  text += "Нажмите \"ОК\" для продолжения или \"Отмена\" для прерывания импорта";
  return text;
}

}  // namespace pyratune
