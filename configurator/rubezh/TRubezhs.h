#pragma once

#include <memory>

#include "configurator/framework/TDrvsNodeData.h"

namespace pyratune {

// The root of the Rubezh configurator's model: the host's driver nodes of type 268, each a
// TRubezhDrv. They are read through the configurator's core (ConfiguratorCore.h), which must be
// set before New runs.
class TRubezhs : public TDrvsNodeData {
 public:
  static constexpr LONG kDriverType = 268;

  static std::unique_ptr<TRubezhs> New();

 private:
  TRubezhs();
};

}  // namespace pyratune
