/*
 * Builds a Site from the configuration reader's device and zone records. SiteBuilder walks the
 * device records depth first and stores each record's address against its new index. It then turns
 * each zone record into a SiteZone and links the member devices through that map. The file loader
 * and the in-memory loader both call the reader, turn its failure into std::runtime_error and hand
 * the records to SiteFromRecords.
 */
#include "peer/SiteLoader.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "configurator/rubezh/reader/ParamDocument.h"
#include "configurator/rubezh/reader/RubezhReadConfig.h"

namespace peer {

namespace {

// Caption and value under which the reader keeps a zone's purpose.
constexpr std::string_view kParamZonePurpose = "Назначение зоны";
constexpr std::string_view kGuardPurpose = "Охранная";

class SiteBuilder {
 public:
  // Devices must be added before zones, because membership is resolved through indexOf_, which
  // only AddDevice fills. site_ is moved out, so one builder builds once.
  Site Build(const rubezh::RubezhConfigList& devices, const rubezh::RubezhConfigList& zones) {
    for (const auto& device : devices)
      AddDevice(*device);
    for (const auto& zone : zones)
      AddZone(*zone);
    return std::move(site_);
  }

 private:
  // Depth first, a device before its children, as the driver walks its tree.
  void AddDevice(const rubezh::TRubezhConfig& record) {
    const auto& params = *record.Params;
    SiteDevice device;
    device.Uid = rubezh::GetParamValue(params, rubezh::kParamGuid);
    device.TypeGuid = rubezh::GetParamValue(params, rubezh::kParamTypeGuid);
    device.ShortAddress = rubezh::GetParamValue(params, rubezh::kParamShortAddress);
    device.Name = rubezh::GetParamValue(params, rubezh::kParamName);
    device.Kind = record.Kind;
    device.HasChildren = !record.Children.empty();
    // The index is taken before push_back and before the children are added, so it is this
    // device's own position.
    indexOf_.emplace(&record, site_.Devices.size());
    site_.Devices.push_back(std::move(device));
    for (const auto& child : record.Children)
      AddDevice(*child);
  }

  void AddZone(const rubezh::TRubezhConfig& record) {
    SiteZone zone;
    zone.Number = record.Address;
    zone.Name = rubezh::GetParamValue(*record.Params, rubezh::kParamName);
    // The comparison is exact: a zone with no purpose parameter, or with any other value, is a
    // fire zone.
    zone.GuardZone = rubezh::GetParamValue(*record.Params, kParamZonePurpose) == kGuardPurpose;
    site_.Zones.push_back(std::move(zone));
    for (const rubezh::TRubezhConfig* member : record.ZoneDevices) {
      // A member record that is not among the device records is skipped instead of failing the
      // load.
      if (const auto found = indexOf_.find(member); found != indexOf_.end())
        site_.AddMembership(found->second, site_.Zones.size() - 1);
    }
  }

  Site site_;
  std::unordered_map<const rubezh::TRubezhConfig*, std::size_t> indexOf_;
};

}  // namespace

Site SiteFromRecords(const rubezh::RubezhConfigList& devices,
                     const rubezh::RubezhConfigList& zones) {
  return SiteBuilder().Build(devices, zones);
}

Site LoadSiteFile(const std::filesystem::path& path) {
  rubezh::RubezhConfigList devices, zones;
  std::string text, error;
  if (!rubezh::LoadConfigFile(path, devices, zones, text, &error))
    throw std::runtime_error(path.string() + ": not a FireSec configuration file: " + error);
  return SiteFromRecords(devices, zones);
}

Site LoadSiteData(std::string_view bytes) {
  rubezh::RubezhConfigList devices, zones;
  std::string text, error;
  if (!rubezh::LoadConfigData(bytes, devices, zones, text, &error))
    throw std::runtime_error("not a FireSec configuration: " + error);
  return SiteFromRecords(devices, zones);
}

}  // namespace peer
