#pragma once

#include <optional>
#include <string>
#include <string_view>

// The captions and value texts under which the raw FireSec names and values of zone parameters
// and device properties are shown on the platform. Read-only tables; callable from any thread.
namespace rubezh {

// A parameter ready to be added. Name is a caption of the vocabulary or the raw name passed in,
// so it lives as long as that raw name does.
struct TranslatedParam {
  std::string_view Name;
  std::string Value;
  bool Visible = false;
};

// The device property that carries the device identifier; besides its parameter it sets the
// record's Guid.
inline constexpr std::string_view kDeviceGuidProperty = "INT$DEV_GUID";

// A zone "param" as it is added to the zone's document. A name outside the vocabulary is kept
// with its raw value, invisible.
TranslatedParam TranslateZoneParam(std::string_view name, std::string_view value);

// A device "prop" as it is added to the device's document; nullopt for a name outside the
// vocabulary (the reader then keeps it raw, after the indicator rule). An empty Value means the
// property is dropped.
std::optional<TranslatedParam> TranslateDeviceProperty(std::string_view name,
                                                       std::string_view value);

}  // namespace rubezh
