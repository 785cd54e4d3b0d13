#pragma once

#include "configurator/rubezh/reader/RubezhConfig.h"

// The order in which the import goes through the records of a file, and how many there are.
namespace pyratune {

// Ascending kind (devices, then inputs, then outputs), ascending address within a kind, at every
// level. The order is the order in which new nodes are created, and so their order in the tree;
// records that compare equal keep their order.
void SortByKindAndAddress(rubezh::RubezhConfigList& records);

// The records of the list and, recursively, of all their children.
int CountDevices(const rubezh::RubezhConfigList& records);

// A device, input or output: the kinds the type catalogue gives a device record.
bool IsDeviceKind(int kind);

}  // namespace pyratune
