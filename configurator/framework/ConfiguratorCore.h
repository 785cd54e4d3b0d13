#pragma once

#include "common/com/ComPtr.h"
#include "common/host/Core.h"

namespace pyratune {

// The host core the configurator works with while its window is shown: the root reads the driver
// nodes through it and a driver node commits through it. Empty at any other time. UI thread only.
com::ComPtr<IBCore> ConfiguratorCore();
void SetConfiguratorCore(com::ComPtr<IBCore> core);

// Sets the configurator's core for its lifetime, and clears it afterwards.
class TConfiguratorCoreScope {
 public:
  explicit TConfiguratorCoreScope(com::ComPtr<IBCore> core) {
    SetConfiguratorCore(std::move(core));
  }
  ~TConfiguratorCoreScope() { SetConfiguratorCore(nullptr); }
  TConfiguratorCoreScope(const TConfiguratorCoreScope&) = delete;
  TConfiguratorCoreScope& operator=(const TConfiguratorCoreScope&) = delete;
};

}  // namespace pyratune
