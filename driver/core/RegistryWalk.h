#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/host/DeviceTree.h"
#include "driver/protocol/TDevItem.h"

namespace pyravex {

// The value of the parameter `name` in the node's parameter document (its string parameter
// "parameters"), braces removed; empty when the node has no document or no such parameter. Throws
// XmlFormatError when the document is not well-formed, host::HostCallError when the host fails.
std::string DeviceParamValue(IBSubDevice& node, std::string_view name);

// Appends the devices and zones below `node` (not `node` itself) to the lists, depth first, a node
// before its children, children in list order. A node whose parameter document has a "GUID" is a
// device; otherwise a node of kind 13 is a zone, numbered by its address; every other node is
// passed through. A failure (a parameter document that is not XML, a failing host call) throws
// at that node; what was appended before stays.
void RegistryWalk(IBSubDevice& node, std::vector<TDevItem>& deviceItems,
                  std::vector<TDevItem>& zoneItems);

}  // namespace pyravex
