#pragma once

#include "common/com/Types.h"

// The platform's node kinds that the plug-ins create or tell apart (position 13 of a node).
namespace host::node_kind {

inline constexpr LONG kDevice = 5;
inline constexpr LONG kInput = 6;
inline constexpr LONG kOutput = 10;
inline constexpr LONG kZone = 13;
// A driver's settings node; a driver node is of this kind too.
inline constexpr LONG kDriverSettings = 26;
// A grouping node: a device list or a zone list.
inline constexpr LONG kList = 43;

}  // namespace host::node_kind
