#pragma once

#include "configurator/framework/TDrvNodeData.h"

namespace pyratune {

class TRubezhList;
class TRubezhOptions;

// A Rubezh driver: a driver node of the host with its three fixed sub-nodes, found as the first
// members of its member lists 3 (settings), 0 (device list) and 1 (zone list), and created there
// when the driver has none yet. Saving it commits its host subtree in the background.
class TRubezhDrv : public TDrvNodeData {
 public:
  static const DriverNodeFactory Class;

  TRubezhDrv();
  // Drops what the host holds of this driver's subtree that was never saved, then frees the zone
  // list, the device list and the settings.
  ~TRubezhDrv() override;

  // The driver creation (reads its name), then its settings, device list and zone list, in this
  // order. Host failures throw.
  void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) override;
  // Commits the driver's host subtree through the configurator's core in the background
  // (SaveInThread), then clears Modified. A failed commit throws and leaves Modified set.
  void SaveData() override;

  TRubezhOptions* OptionsNode = nullptr;
  TRubezhList* DevicesNode = nullptr;
  TRubezhList* ZonesNode = nullptr;
};

}  // namespace pyratune
