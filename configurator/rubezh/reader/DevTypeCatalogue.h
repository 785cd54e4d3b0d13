#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/host/NodeKinds.h"

// The configurator's built-in knowledge of Rubezh equipment types: which platform node kind an
// imported device becomes and which image the configuration tree shows for it. The catalogue is
// compiled in and read-only, so every function may be called from any thread.
//
// Type identifiers are compared as whole strings, exactly and case-sensitively: the catalogue holds
// GUIDs in upper case without braces, and a GUID written in lower case in a file matches nothing.
namespace rubezh {

// Indices into the configurator's shared 16x16 device image list.
inline constexpr std::int32_t kImageSettings = 0;
inline constexpr std::int32_t kImageDevice = 5;
inline constexpr std::int32_t kImageZone = 13;

// Types with a fixed role in the reading of a FireSec configuration file.
// A top-level device of this type is only a container: its child devices are imported instead.
inline constexpr std::string_view kContainerTypeId = "F8340ECE-C950-498D-88CD-DCBABBC604F3";
// Devices of these types are left out together with everything below them.
inline constexpr std::array<std::string_view, 2> kSkippedTypeIds = {
    "7C4B1A3E-BC00-4542-9AB7-061D2AE92BA2", "145B6D5B-FD19-4E1F-8ED3-70923A11232B"};
// The indicator panel, whose per-indicator "LEDProperties" documents name the zones it shows.
inline constexpr std::string_view kIndicatorTypeId = "E486745F-6130-4027-9C01-465DE5415BBF";

// Type groups are numbered 1 to 12.
inline constexpr int kTypeGroupCount = 12;

// The identifiers of one group, in catalogue order; empty for a number outside 1..12.
std::span<const std::string_view> TypeGroupEntries(int group);

// Whether the identifier is listed in the group (false for a number outside 1..12).
bool IsInTypeGroup(std::string_view typeId, int group);

// The node kind of a device of this type: input, output, or device for everything else
// (the empty identifier and unknown types included).
std::int32_t KindOfDevType(std::string_view typeId);

// The tree image of a node of this kind and type; the type identifier may be empty.
std::int32_t ImageOfDevType(std::int32_t kind, std::string_view typeId);

// The caption of a kind, e.g. "Зона" / "Зоны", as the tree and the dialogs show it.
std::string_view KindCaption(std::int32_t kind, bool plural);

}  // namespace rubezh
