#pragma once

#include <filesystem>
#include <string_view>

#include "configurator/rubezh/reader/RubezhConfig.h"
#include "peer/Site.h"

// Building the simulated site from a FireSec configuration file, through the same reader that the
// configurator imports it with, so that the simulator names every device exactly as the driver
// will find it: by the "GUID" and "Короткая адресация" of its parameter document.
namespace peer {

// The site described by the reader's records. A zone whose "Назначение зоны" is "Охранная" is a
// guard zone; every other zone (a fire zone, or one that does not say) is a fire zone.
Site SiteFromRecords(const rubezh::RubezhConfigList& devices,
                     const rubezh::RubezhConfigList& zones);

// Reads a configuration file. Throws std::runtime_error naming the file and the reason.
Site LoadSiteFile(const std::filesystem::path& path);

// Reads configuration file bytes held in memory. Throws std::runtime_error with the reason.
Site LoadSiteData(std::string_view bytes);

}  // namespace peer
