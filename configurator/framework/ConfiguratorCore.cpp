#include "configurator/framework/ConfiguratorCore.h"

namespace pyratune {

namespace {

// Made on first use, not when the module loads.
com::ComPtr<IBCore>& CoreSlot() {
  static com::ComPtr<IBCore> core;
  return core;
}

}  // namespace

com::ComPtr<IBCore> ConfiguratorCore() {
  return CoreSlot();
}

void SetConfiguratorCore(com::ComPtr<IBCore> core) {
  CoreSlot() = std::move(core);
}

}  // namespace pyratune
