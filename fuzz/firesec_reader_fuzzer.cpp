// Feeds arbitrary bytes to the FireSec configuration reader as a file's contents, then uses
// everything it returned, so that a record tree left inconsistent by a failed read shows up here
// rather than in the import.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "configurator/rubezh/reader/RubezhReadConfig.h"

namespace {

std::size_t Touch(const rubezh::RubezhConfigList& records, int depth) {
  std::size_t size = 0;
  for (const auto& record : records) {
    size += record->Guid.size() + record->Params->ToXmlText().size();
    for (const std::string& zone : record->IndicatorZones)
      size += zone.size();
    for (const rubezh::TRubezhConfig* member : record->ZoneDevices)
      size += rubezh::GetParamValue(*member->Params, rubezh::kParamShortAddress).size();
    size += Touch(record->Children, depth + 1);
  }
  return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rubezh::RubezhConfigList devices;
  rubezh::RubezhConfigList zones;
  std::string fileText;
  std::string error;
  const bool ok =
      rubezh::LoadConfigData(std::string_view(reinterpret_cast<const char*>(data), size), devices,
                             zones, fileText, &error);
  // A failure always says why; the records of either outcome are consistent.
  if (!ok && error.empty())
    __builtin_trap();
  Touch(devices, 0);
  Touch(zones, 0);
  return 0;
}
