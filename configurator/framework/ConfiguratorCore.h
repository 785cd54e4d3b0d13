#pragma once

#include "common/com/ComPtr.h"
#include "common/host/Core.h"

namespace pyratune {

// The host core the configurator works with while its window is shown: the root reads the driver
// nodes through it and a driver node commits through it. Empty at any other time. UI thread only.
com::ComPtr<IBCore> ConfiguratorCore();
void SetConfiguratorCore(com::ComPtr<IBCore> core);

// Sets the configurator's core for its lifetime, and puts back the one before afterwards (none,
// unless a caller that already works with the configurator runs it again).
class TConfiguratorCoreScope {
 public:
  explicit TConfiguratorCoreScope(com::ComPtr<IBCore> core) : previous_(ConfiguratorCore()) {
    SetConfiguratorCore(std::move(core));
  }
  ~TConfiguratorCoreScope() { SetConfiguratorCore(std::move(previous_)); }
  TConfiguratorCoreScope(const TConfiguratorCoreScope&) = delete;
  TConfiguratorCoreScope& operator=(const TConfiguratorCoreScope&) = delete;

 private:
  com::ComPtr<IBCore> previous_;
};

}  // namespace pyratune
