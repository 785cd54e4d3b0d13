#pragma once

#include "common/com/ComObject.h"
#include "common/host/Core.h"

namespace host::services {

// The database state (IBCore 3): whether the platform's database is connected. True for an open
// core unless the hosting program simulates a missing database.
class DatabaseState : public com::ComObject<IBDatabaseState> {
 public:
  explicit DatabaseState(bool connected) : connected_(connected) {}

  HRESULT STDMETHODCALLTYPE IsConnected(VARIANT_BOOL* connected) override {
    if (!connected)
      return E_POINTER;
    *connected = ToVariantBool(connected_);
    return S_OK;
  }

 private:
  const bool connected_;
};

}  // namespace host::services
