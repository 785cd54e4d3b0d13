/*
 * Builds a host site from a FireSec configuration file: the constructor loads the file's device
 * and zone records, writes each one as a node under the driver's Rubezh lists, then commits the
 * driver. Devices are written depth-first, with each record's children below its own node. Zones
 * are written flat. An empty path skips loading, so only the empty lists are committed.
 */
#include "bench/configurator/HostedFscSite.h"

#include <stdexcept>
#include <string>

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/rubezh/reader/ParamDocument.h"
#include "configurator/rubezh/reader/RubezhReadConfig.h"

namespace pyratune::bench {

namespace {

namespace kind = host::node_kind;

std::string NameOf(const rubezh::TRubezhConfig& record) {
  const std::string name = rubezh::GetParamValue(*record.Params, rubezh::kParamName);
  // A record with an empty name falls back to its type name.
  return name.empty() ? rubezh::GetParamValue(*record.Params, rubezh::kParamTypeName) : name;
}

std::string IndicatorsOf(const rubezh::TRubezhConfig& record) {
  std::string text;
  for (const std::string& entry : record.IndicatorZones)
    text += entry + "\r\n";
  return text;
}

com::ComPtr<IBSubDevice> WriteItem(IBSubDevice& parent, LONG kind,
                                   const rubezh::TRubezhConfig& record) {
  auto node = testing_support::AddHostNode(parent, kind, record.Address, NameOf(record));
  testing_support::SetHostString(*node.Get(), "parameters", record.Params->ToXmlText());
  testing_support::SetHostString(*node.Get(), "indicators", IndicatorsOf(record));
  return node;
}

int WriteDevices(IBSubDevice& parent, const rubezh::RubezhConfigList& records) {
  int written = 0;
  for (const auto& record : records) {
    // A record kind of 0 means none was given, so the record is written as a plain device.
    const LONG nodeKind = record->Kind != 0 ? record->Kind : kind::kDevice;
    const auto node = WriteItem(parent, nodeKind, *record);
    // Counts this node plus every node written below it: a device with two children, one of which
    // has a child of its own, adds 4.
    written += 1 + WriteDevices(*node.Get(), record->Children);
  }
  return written;
}

}  // namespace

HostedFscSite::HostedFscSite(const std::filesystem::path& fsc) {
  const auto driver = site_.Driver();
  const auto lists = testing_support::AddRubezhLists(*driver.Get());
  if (!fsc.empty()) {
    rubezh::RubezhConfigList devices;
    rubezh::RubezhConfigList zones;
    std::string text;
    std::string error;
    // On a load failure this throws before the commit below is reached.
    if (!rubezh::LoadConfigFile(fsc, devices, zones, text, &error))
      throw std::runtime_error("cannot read " + fsc.string() + ": " + error);
    devices_ = WriteDevices(*lists.Devices.Get(), devices);
    for (const auto& zone : zones)
      WriteItem(*lists.Zones.Get(), kind::kZone, *zone);
    zones_ = static_cast<int>(zones.size());
  }
  site_.Commit(*driver.Get());
}

}  // namespace pyratune::bench
