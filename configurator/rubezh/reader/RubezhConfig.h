#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "configurator/rubezh/reader/ParamDocument.h"

namespace rubezh {

struct TRubezhConfig;

// An owning list of records: the caller of the reader owns the top-level lists, and each record
// owns its children.
using RubezhConfigList = std::vector<std::unique_ptr<TRubezhConfig>>;

// One device or zone read from a FireSec configuration file. Not synchronised: a record tree is
// built and used by one thread at a time.
struct TRubezhConfig {
  // Child devices, in file order until sorted.
  RubezhConfigList Children;
  // Zones only: the device records that declared membership in this zone. They are owned by the
  // device lists read together with this zone and must outlive its use.
  std::vector<TRubezhConfig*> ZoneDevices;
  // Indicator panels only: the entries of the panel's zone list, in file order.
  std::vector<std::string> IndicatorZones;
  // Device: its address; zone: the zone number.
  std::int32_t Address = 0;
  // Platform node kind: device, input, output or zone; 0 for a device of an undeclared type.
  std::int32_t Kind = 0;
  // The device identifier without braces; empty for zones and devices without one.
  std::string Guid;
  // The parameter document, shared with the node the record is imported to; never null.
  std::shared_ptr<ParamDocument> Params = std::make_shared<ParamDocument>();
};

// Sorts the list by ascending address, then every record's children the same way, at every level.
// Records with equal addresses keep their file order.
void SortByAddress(RubezhConfigList& records);

}  // namespace rubezh
