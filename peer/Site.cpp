/*
 * Looks up the site's devices and zones by linear search, and records zone membership on both
 * sides at once.
 */
#include "peer/Site.h"

#include "common/text/GuidText.h"

namespace peer {

std::optional<std::size_t> Site::FindDevice(std::string_view reference) const {
  for (std::size_t i = 0; i < Devices.size(); ++i)
    if (Devices[i].ShortAddress == reference)
      return i;
  // Short addresses are tried before UIDs, so a short-address match wins. An empty UID after
  // stripping braces matches nothing.
  const std::string uid = text::StripGuidBraces(reference);
  if (uid.empty())
    return std::nullopt;
  for (std::size_t i = 0; i < Devices.size(); ++i)
    if (Devices[i].Uid == uid)
      return i;
  return std::nullopt;
}

std::optional<std::size_t> Site::FindZone(int number) const {
  for (std::size_t i = 0; i < Zones.size(); ++i)
    if (Zones[i].Number == number)
      return i;
  return std::nullopt;
}

void Site::AddMembership(std::size_t device, std::size_t zone) {
  Devices[device].Zones.push_back(zone);
  Zones[zone].Devices.push_back(device);
}

}  // namespace peer
