#pragma once

#include "common/host/PluginInterfaces.h"
#include "driver/framework/TDriverInfo.h"

namespace pyravex {

// The Rubezh driver's information class (coclass RubezhR3CatInfo), registered in the drivers'
// component category: driver 268, class PyravexClass, the project's version.
class TRubezhR3CatInfo : public com::ComExtends<TDriverInfo, IRubezhR3CatInfo> {
 public:
  TRubezhR3CatInfo();
};

}  // namespace pyravex
