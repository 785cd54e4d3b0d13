#pragma once

#include <optional>
#include <string>

#include "common/com/ComObject.h"
#include "common/host/Core.h"

namespace pyratune::entry_testing {

// A platform core around the real host core: answers what a test needs to control (the database
// flag, the version, a device tree that fails) and forwards everything else.
class PlatformCore : public com::ComObject<IBCore, IBVersionInfo> {
 public:
  explicit PlatformCore(com::ComPtr<IBCore> core) : core_(std::move(core)) {}

  // nullopt: the core offers no IBVersionInfo.
  std::optional<std::string> Version = "2.0.5";
  bool VersionFails = false;
  bool DatabaseConnected = true;
  bool DatabaseStateFails = false;
  bool DeviceTreeFails = false;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE GetDatabaseState(IBDatabaseState** state) override;
  HRESULT STDMETHODCALLTYPE GetDeviceTree(IBDeviceTree** tree) override;
  HRESULT STDMETHODCALLTYPE GetAppEnviron(IBAppEnviron** environ) override {
    return core_->GetAppEnviron(environ);
  }
  HRESULT STDMETHODCALLTYPE GetEventService(IBEventService** events) override {
    return core_->GetEventService(events);
  }
  HRESULT STDMETHODCALLTYPE GetNetService(IBNetService** network) override {
    return core_->GetNetService(network);
  }
  HRESULT STDMETHODCALLTYPE GetObjectRegistry(IBObjectRegistry** registry) override {
    return core_->GetObjectRegistry(registry);
  }
  HRESULT STDMETHODCALLTYPE GetVersion(BSTR* version) override;

 private:
  com::ComPtr<IBCore> core_;
};

}  // namespace pyratune::entry_testing
