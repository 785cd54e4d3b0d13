#pragma once

#include "configurator/framework/TListNodeData.h"

namespace pyratune {

// The root of the model: the driver nodes of one driver type, found through the configurator's
// core (ConfiguratorCore.h). It has no host node and no tree node; its children are the drivers.
// Concrete roots set DriverTypeNumber and DriverNodeClass in their constructors.
class TDrvsNodeData : public TListNodeData {
 public:
  using TListNodeData::Create;
  // The root's creation: no host node, no parent, not new.
  void Create();

  // The list reading (only the name template here), then a driver node object of DriverNodeClass
  // for every host driver node of DriverTypeNumber that the device tree's filter keeps as a
  // driver node. Failures go to the central log collector; the drivers read so far stay.
  void GetData() override;

  // The host's number of the driver type whose driver nodes are listed.
  LONG DriverTypeNumber = 0;
  const DriverNodeFactory* DriverNodeClass = nullptr;
};

}  // namespace pyratune
