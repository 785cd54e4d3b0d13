#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/com/ComObject.h"
#include "common/host/Services.h"
#include "host/services/AttachedDrivers.h"
#include "host/services/HostThread.h"

namespace host::services {

// The object registry (IBCore 8): grants drivers a number of licensed objects.
//   3 Open(kind, driverId): a new handle (1, 2, ...) for that driver; the kind is recorded (the
//     driver asks with 64).
//   4 Close(handle): the handle is gone; an unknown handle is E_INVALIDARG.
//   5 Begin(handle): starts a new registration, forgetting the objects of the last one.
//   6 Add(handle, objectId): adds an object (once; adding it again changes nothing). Outside a
//     Begin..End bracket E_UNEXPECTED.
//   7 End(handle): closes the registration. The host then calls RegistryDone(handle, granted) on
//     the instance attached for the handle's driver id, granted being the number of objects
//     registered, or the core's grant limit when that is smaller.
//   8 Refresh(kind): the host opens a new handle of that kind for every attached instance and
//     hands it over with SetRegistryHandle. Earlier handles stay open until closed.
// The calls back happen on the host thread, in order, never inside the call that caused them;
// instances attached to no driver id are not called. Thread-safe: `mutex_` guards `handles_` and
// `nextHandle_`; plug-ins are called without it.
class ObjectRegistry : public com::ComObject<IBObjectRegistry> {
 public:
  ObjectRegistry(std::shared_ptr<AttachedDrivers> drivers, HostThread& hostThread,
                 std::optional<LONG> grantLimit)
      : drivers_(std::move(drivers)), hostThread_(hostThread), grantLimit_(grantLimit) {}

  HRESULT STDMETHODCALLTYPE Open(LONG kind, LONG driverId, LONG* handle) override;
  HRESULT STDMETHODCALLTYPE Close(LONG handle) override;
  HRESULT STDMETHODCALLTYPE Begin(LONG handle) override;
  HRESULT STDMETHODCALLTYPE Add(LONG handle, LONG objectId) override;
  HRESULT STDMETHODCALLTYPE End(LONG handle) override;
  HRESULT STDMETHODCALLTYPE Refresh(LONG kind) override;

 private:
  struct Registration {
    LONG kind;
    LONG driverId;
    bool open = false;  // between Begin and End
    std::vector<LONG> objects;
  };

  Registration& Find(LONG handle);  // caller holds mutex_
  LONG OpenHandle(LONG kind, LONG driverId);

  const std::shared_ptr<AttachedDrivers> drivers_;
  HostThread& hostThread_;  // owned by the core, outlives every call into this service
  const std::optional<LONG> grantLimit_;
  std::mutex mutex_;
  std::map<LONG, Registration> handles_;
  LONG nextHandle_ = 1;
};

}  // namespace host::services
