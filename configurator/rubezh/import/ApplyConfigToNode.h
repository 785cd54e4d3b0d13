#pragma once

#include <string>

#include "common/host/DeviceTree.h"
#include "configurator/rubezh/reader/RubezhConfig.h"

namespace pyratune {

class DeviceIndex;
class TRubezhItem;

// Names longer than this are cut.
inline constexpr std::size_t kImportedNameLength = 255;

// The name a node takes from its record: the record's "Название" cut to 255 characters, or its
// "Название типа устройства" when that is empty.
std::string ImportedName(const rubezh::TRubezhConfig& record);

// Gives an item the data of its record, on the host node at once and in the item: the parameter
// document (shared with the record from now on), the kind, the address as read (also below 1),
// the image, the name when `rename` is set, the identifier, the indicator zones; a zone also takes
// in the devices that name it (`devices` finds their items). `created`: the item's host node was
// just made for the record. Host failures throw.
void ApplyConfigToNode(TRubezhItem& item, const rubezh::TRubezhConfig& record, bool rename,
                       bool created, const DeviceIndex& devices);

// Makes `device` a member of `zone` exactly once, however often it is linked.
void LinkDeviceToZone(IBSubDevice& zone, TRubezhItem& device);

}  // namespace pyratune
