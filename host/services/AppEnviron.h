#pragma once

#include <atomic>

#include "common/com/ComObject.h"
#include "common/host/Core.h"

namespace host::services {

// The application environment (IBCore 5). The busy flag (5) is recorded for whoever runs the
// host to show; the main window (6) is the handle the hosting program gave, 0 in a headless host.
// Thread-safe.
class AppEnviron : public com::ComObject<IBAppEnviron> {
 public:
  explicit AppEnviron(HWND mainWindow) : mainWindow_(mainWindow) {}

  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetBusy(VARIANT_BOOL busy) override {
    busy_ = busy != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMainWindow(HWND* window) override {
    if (!window)
      return E_POINTER;
    *window = mainWindow_;
    return S_OK;
  }

  bool IsBusy() const { return busy_; }

 private:
  const HWND mainWindow_;
  std::atomic<bool> busy_{false};
};

}  // namespace host::services
