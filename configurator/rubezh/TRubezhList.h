#pragma once

#include "configurator/framework/TListNodeData.h"

namespace pyratune {

// One of a Rubezh driver's fixed lists: the device list (ListKind 5), the zone list (13), or the
// settings (26, TRubezhOptions). Its items are TRubezhItems; its host node is a grouping node
// (kind 43) that the configurator names and marks as not operational.
class TRubezhList : public TListNodeData {
 public:
  explicit TRubezhList(LONG listKind);

  // A list of `listKind` on host node `subDevice` below the driver `parent`. Host failures throw.
  static TRubezhList* New(LONG listKind, bool isNew, TCustomNodeData* parent,
                          com::ComPtr<IBSubDevice> subDevice);

  // The list creation (which loads the items), then the host node takes the list's name, is
  // marked not operational and gets kind 43.
  void Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent, bool isNew) override;
  std::string GetDescription() const override;

  // 5 device list, 13 zone list, 26 settings.
  const LONG ListKind;
};

}  // namespace pyratune
