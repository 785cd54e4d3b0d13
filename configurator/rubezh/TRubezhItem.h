#pragma once

#include <memory>
#include <string>
#include <vector>

#include "configurator/framework/TDeviceNodeData.h"
#include "configurator/rubezh/reader/ParamDocument.h"

namespace pyratune {

// A Rubezh device, input, output or zone: below the device list (devices nest below devices) or
// below the zone list. Besides the framework's values it carries the parameter document of the
// equipment (the host string "parameters", written only by the import), its identifier and its
// indicator zone entries (the host string "indicators", one entry per line).
class TRubezhItem : public TDeviceNodeData {
 public:
  static const DeviceNodeFactory Class;

  TRubezhItem();

  // The device creation; then its page class, its kind (the host node's when the creation was
  // given one, else the parent's) and its image by kind and equipment type.
  void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) override;

  // The indicators, the parameter document, the identifier and the nested items in the host's
  // child order. Host failures throw.
  void ReadContent() override;
  // Name, kind and address, then "indicators".
  void SaveData() override;
  // Writes "indicators" alone; the import writes them at once, as it does "parameters".
  void SaveIndicators();
  std::string GetDescription() const override;

  // The indicator zone entries, in order.
  std::vector<std::string> Indicators;
  // The parameter document; shared with the import record it came from. Never null.
  std::shared_ptr<rubezh::ParamDocument> Params;
  // The equipment identifier: "GUID" of Params.
  std::string Guid;
};

}  // namespace pyratune
